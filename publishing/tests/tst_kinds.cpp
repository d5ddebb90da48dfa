/*
 * Checks the control kind rows against the built-in controls behind them, and the reader that
 * turns a counted blob into a stream. The first test walks the table once for row consistency and
 * then goes in through the lookup with known, empty and unknown ids. The second builds small blobs
 * by hand to pin down where the count sits and when it is refused.
 */
#include "controls/ControlKinds.h"
#include "publishing/ControlKindTable.h"
#include "publishing/StreamFromBlob.h"
#include "testsupport/QtPrinters.h"

#include <QSet>
#include <QtEndian>

#include <gtest/gtest.h>

TEST(ControlKindTable, EveryRowHasItsBuiltinControlAndLookupIgnoresCase)
{
    const auto& rows = ControlKindTable::rows();
    ASSERT_EQ(rows.size(), 25);
    // Ids are kept upper-cased, so two rows that differ only in letter case count as duplicates,
    // and so would a second row without an id.
    QSet<QString> ids;
    for (const ControlKindRow& r : rows) {
        EXPECT_FALSE(ids.contains(r.clsidText.toUpper())) << r.clsidText.toStdString();
        ids.insert(r.clsidText.toUpper());
        if (r.clsidText.isEmpty()) {
            EXPECT_EQ(r.typeName, QStringLiteral("UnknownObj"));
            continue;
        }
        // Braced upper-case text, and a built-in control of the same kind behind it.
        EXPECT_EQ(r.clsidText, Guid::fromString(r.clsidText).toString());
        const ControlKind* kind = ControlKinds::find(Guid::fromString(r.clsidText));
        ASSERT_TRUE(kind) << r.typeName.toStdString();
        EXPECT_EQ(kind->typeName, r.typeName);
        EXPECT_TRUE(r.keyword.startsWith(QStringLiteral("OBJ_")));
    }
    EXPECT_EQ(ControlKinds::all().size(), 21);

    const ControlKindRow* strip = ControlKindTable::find(ControlKindTable::imageStripClsid().toLower());
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->keyword, QStringLiteral("OBJ_IMAGESTRIP"));
    EXPECT_EQ(ControlKindTable::find(ControlKindTable::animatorClsid())->typeName, QStringLiteral("Animator"));
    EXPECT_EQ(ControlKindTable::find(ControlKindTable::graphicClsid())->keyword, QStringLiteral("OBJ_GRAPHIC"));
    // An empty id finds the blank row, while a well-formed id that no row has gives null.
    EXPECT_EQ(ControlKindTable::find(QString())->typeName, QStringLiteral("UnknownObj"));
    EXPECT_EQ(ControlKindTable::find(QStringLiteral("{00000000-0000-0000-0000-000000000001}")), nullptr);
}

TEST(StreamFromBlob, CopiesTheCountedBytesAndRefusesCountsBeyondTheData)
{
    // The count is four little-endian bytes: 03 00 00 00 here, so three of the six bytes behind it
    // are read.
    QByteArray blob(4, '\0');
    qToLittleEndian<quint32>(3, blob.data());
    blob += "abcXYZ"; // bytes after the counted ones are not part of the stream
    auto s = StreamFromBlob(blob);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->pos(), 0);
    EXPECT_EQ(s->readAll(), QByteArray("abc"));

    QByteArray empty(4, '\0');
    s = StreamFromBlob(empty);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->size(), 0);

    // A count of 1000 with two bytes behind it, then a blob of two bytes that cannot even hold the
    // count.
    QByteArray lying(4, '\0');
    qToLittleEndian<quint32>(1000, lying.data());
    lying += "ab";
    EXPECT_FALSE(StreamFromBlob(lying));
    EXPECT_FALSE(StreamFromBlob(QByteArray("\1\0", 2)));
}
