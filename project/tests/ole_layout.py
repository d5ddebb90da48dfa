# Lists a project file as an outside reader sees it: every storage with its
# class id, every stream, and for each property-set stream its class id,
# format id, property ids and types, with plain values decoded.
import json
import struct
import sys
import uuid

import olefile


def guid(data):
    return "{" + str(uuid.UUID(bytes_le=bytes(data))).upper() + "}"


def property_set(data):
    if len(data) < 48 or struct.unpack_from("<H", data, 0)[0] != 0xFFFE:
        return None
    count = struct.unpack_from("<I", data, 24)[0]
    fmtid = guid(data[28:44])
    offset = struct.unpack_from("<I", data, 44)[0]
    _size, nprops = struct.unpack_from("<II", data, offset)
    props = {}
    for i in range(nprops):
        pid, poff = struct.unpack_from("<II", data, offset + 8 + 8 * i)
        if pid == 0:
            continue  # the dictionary
        at = offset + poff
        vt = struct.unpack_from("<I", data, at)[0]
        value = None
        if vt in (2,):
            value = struct.unpack_from("<h", data, at + 4)[0]
        elif vt in (3,):
            value = struct.unpack_from("<i", data, at + 4)[0]
        elif vt in (19,):
            value = struct.unpack_from("<I", data, at + 4)[0]
        elif vt == 30:
            n = struct.unpack_from("<I", data, at + 4)[0]
            value = data[at + 8:at + 8 + n].rstrip(b"\0").decode("utf-8", "replace")
        elif vt == 0x1013:
            n = struct.unpack_from("<I", data, at + 4)[0]
            value = list(struct.unpack_from("<%dI" % n, data, at + 8))
        elif vt == 0x101E:
            n = struct.unpack_from("<I", data, at + 4)[0]
            value, p = [], at + 8
            for _ in range(n):
                m = struct.unpack_from("<I", data, p)[0]
                value.append(data[p + 4:p + 4 + m].rstrip(b"\0").decode("utf-8", "replace"))
                p += 4 + m
        elif vt == 65:
            value = struct.unpack_from("<I", data, at + 4)[0]  # the blob's size
        props[str(pid)] = {"type": vt, "value": value}
    return {"clsid": guid(data[8:24]), "sections": count, "fmtid": fmtid, "props": props}


ole = olefile.OleFileIO(sys.argv[1])
out = {"storages": {}, "streams": [], "sets": {}, "root_clsid": ole.root.clsid}
for entry in ole.listdir(streams=True, storages=True):
    path = "/".join(entry)
    if ole.get_type(entry) == olefile.STGTY_STORAGE:
        out["storages"][path] = ole.getclsid(entry)
    else:
        out["streams"].append(path)
        ps = property_set(ole.openstream(entry).read())
        if ps is not None:
            out["sets"][path] = ps
# olefile's own property reader, as a cross-check of the plain values.
props = ole.getproperties(["Project", "Contents"])
out["olefile_project"] = {str(k): (v.decode("utf-8", "replace") if isinstance(v, bytes) else v)
                          for k, v in props.items() if isinstance(v, (int, bytes, str))}
print(json.dumps(out))
