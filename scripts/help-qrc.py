#!/usr/bin/env python3
"""Writes the resource list of each help folder from its contents.txt.

Run after adding or renaming a help page: the list names the pages in the
contents order, so a page missing from contents.txt is missing from the program."""
import os
import sys

FOLDERS = {
    "editor/help": ("editorhelp.qrc", "editor"),
    "animator/help": ("animatorhelp.qrc", "animator"),
    "publishing/ui/help": ("publishinghelp.qrc", "publishing"),
    "platform/ui/help": ("sharedhelp.qrc", "shared"),
}

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
for folder, (qrc, prefix) in FOLDERS.items():
    path = os.path.join(root, folder)
    with open(os.path.join(path, "contents.txt"), encoding="utf-8") as f:
        pages = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    extra = sorted(n for n in os.listdir(path) if n.endswith((".png", ".css")))
    with open(os.path.join(path, qrc), "w", encoding="utf-8") as out:
        out.write("<RCC>\n  <qresource prefix=\"/help/%s\">\n" % prefix)
        for name in ["contents.txt"] + pages + extra:
            out.write("    <file>%s</file>\n" % name)
        out.write("  </qresource>\n</RCC>\n")
    missing = [p for p in pages if not os.path.exists(os.path.join(path, p))]
    if missing:
        sys.exit("%s: listed but missing: %s" % (folder, ", ".join(missing)))
