/*
 * Checks how a GUID converts between text and bytes, then builds small trees of named storages and
 * streams and tests lookup, renaming, removal and copying. The tree tests start from a fresh root,
 * and elements are reached by name through the storage that holds them. Handles point at shared
 * elements: a rename is seen through a handle taken earlier, and bytes written through one stream
 * handle are read through another, though their cursors differ.
 */
#include "platform/storage/Guid.h"
#include "platform/storage/Storage.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

TEST(Guid, ParsesAndFormatsTheBracedRegistryForm)
{
    bool ok = false;
    // The input is lower case and the expected text upper case, so formatting has to normalise the
    // digits and not echo what was parsed.
    const Guid g = Guid::fromString(QStringLiteral("{fb8f0821-0164-101b-84ed-08002b2ec713}"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(g.toString(), QStringLiteral("{FB8F0821-0164-101B-84ED-08002B2EC713}"));
    // Stored form: the first three fields little-endian, the last eight bytes as written.
    EXPECT_EQ(g.toBytes().toHex(), QByteArray("21088ffb64011b1084ed08002b2ec713"));
    EXPECT_EQ(Guid::fromBytes(g.toBytes()), g);
    // Braces may be left out as a pair; a closing brace alone is among the malformed texts of the
    // next test.
    EXPECT_EQ(Guid::fromString(QStringLiteral("FB8F0821-0164-101B-84ED-08002B2EC713")), g);
}

TEST(Guid, RejectsMalformedText)
{
    // In order: no text, one digit short, a digit that is not hexadecimal, a plus sign where a
    // dash belongs, and a closing brace without its opening one.
    for (const char* text : {"", "{FB8F0821-0164-101B-84ED-08002B2EC71}", "{FB8F0821-0164-101B-84ED-08002B2EC71G}",
                             "{FB8F0821+0164-101B-84ED-08002B2EC713}", "FB8F0821-0164-101B-84ED-08002B2EC713}"}) {
        // Starts as true so that the check below passes only if the failed parse clears it.
        bool ok = true;
        EXPECT_TRUE(Guid::fromString(QString::fromLatin1(text), &ok).isNull()) << text;
        EXPECT_FALSE(ok) << text;
    }
}

TEST(StorageTree, NamesCompareWithoutCaseAndKeepTheirSpelling)
{
    StoragePtr root = Storage::create();
    ASSERT_TRUE(root->createStorage(QStringLiteral("Page Root")));
    StreamPtr s = root->createStream(QStringLiteral("Contents"));
    s->write("abc");

    EXPECT_TRUE(root->openStorage(QStringLiteral("PAGE ROOT")));
    EXPECT_EQ(root->openStream(QStringLiteral("contents"))->readAll(), QByteArray("abc"));
    // The name matches without case here too; the null result comes from the element's kind.
    EXPECT_FALSE(root->openStream(QStringLiteral("page root"))) << "a storage is not a stream";
    EXPECT_EQ(root->elements().at(0).name, QStringLiteral("Page Root"));

    // Creating again replaces the element, whatever its kind.
    root->createStorage(QStringLiteral("CONTENTS"));
    EXPECT_FALSE(root->hasStream(QStringLiteral("Contents")));
    EXPECT_TRUE(root->hasStorage(QStringLiteral("contents")));
    // Still two elements: the new storage took the place of the stream whose name matches it
    // without case, so it was not added beside it.
    EXPECT_EQ(root->elementCount(), 2);
}

TEST(StorageTree, RefusesNamesACompoundFileCannotHold)
{
    StoragePtr root = Storage::create();
    // The empty name, the four reserved characters and a name of 32 characters, one more than the
    // longest allowed.
    for (const QString& bad : {QString(), QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("a:b"),
                               QStringLiteral("a!b"), QString(32, u'x')}) {
        EXPECT_FALSE(root->createStream(bad)) << bad.toStdString();
        EXPECT_FALSE(root->createStorage(bad)) << bad.toStdString();
    }
    // A compound file's directory entry has room for 32 UTF-16 units including the closing null,
    // which leaves 31 for the name.
    EXPECT_TRUE(root->createStream(QString(31, u'x')));
    // An octal escape takes at most three digits, so this name is character 5 followed by
    // "SummaryInformation". Such a control character in front is legal and must not be refused
    // with the reserved ones.
    EXPECT_TRUE(root->createStream(QStringLiteral("\005SummaryInformation")));
}

TEST(StorageTree, RenameDestroyAndDetachedHandles)
{
    StoragePtr root = Storage::create();
    StoragePtr page = root->createStorage(QStringLiteral("12"));
    page->createStream(QStringLiteral("Contents"))->write("page");
    root->createStream(QStringLiteral("Other"));

    // "other" collides with the existing "Other" because names compare without case. The refused
    // rename leaves "12" in place, which the later rename to "13" relies on.
    EXPECT_FALSE(root->renameElement(QStringLiteral("12"), QStringLiteral("other"))) << "name taken";
    EXPECT_FALSE(root->renameElement(QStringLiteral("missing"), QStringLiteral("x")));
    EXPECT_TRUE(root->renameElement(QStringLiteral("12"), QStringLiteral("13")));
    // Compares pointers: renaming keeps the same storage object, so a handle taken under the old
    // name remains valid and reports the new one.
    EXPECT_EQ(root->openStorage(QStringLiteral("13")), page);
    EXPECT_EQ(page->name(), QStringLiteral("13"));

    EXPECT_TRUE(root->destroyElement(QStringLiteral("13")));
    EXPECT_FALSE(root->hasStorage(QStringLiteral("13")));
    EXPECT_FALSE(root->destroyElement(QStringLiteral("13")));
    // The holder of a destroyed storage still has it, outside the tree.
    EXPECT_EQ(page->parent(), nullptr);
    EXPECT_EQ(page->openStream(QStringLiteral("Contents"))->readAll(), QByteArray("page"));
}

TEST(StorageTree, CopyToIsDeepAndMergesIntoTheTarget)
{
    StoragePtr source = Storage::create();
    const Guid id = Guid::create();
    source->setClassId(id);
    StoragePtr sub = source->createStorage(QStringLiteral("Sub"));
    sub->setClassId(id);
    sub->createStream(QStringLiteral("Data"))->write("one");
    source->createStream(QStringLiteral("Top"))->write("top");

    StoragePtr target = Storage::create();
    target->createStream(QStringLiteral("Keep"))->write("keep");
    // Differs from the source's "Top" only in case, so the copy has to replace this content, while
    // "Keep" has no counterpart and survives.
    target->createStream(QStringLiteral("TOP"))->write("old");
    ASSERT_TRUE(source->copyTo(*target));

    // The class id of the copied storage itself goes over as well, not only those of its children.
    EXPECT_EQ(target->classId(), id);
    EXPECT_EQ(target->openStream(QStringLiteral("keep"))->readAll(), QByteArray("keep"));
    EXPECT_EQ(target->openStream(QStringLiteral("top"))->readAll(), QByteArray("top"));
    StoragePtr copied = target->openStorage(QStringLiteral("sub"));
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, sub);
    EXPECT_EQ(copied->classId(), id);
    // Changing the copy leaves the source alone.
    copied->openStream(QStringLiteral("Data"))->write("ONE");
    EXPECT_EQ(sub->openStream(QStringLiteral("Data"))->readAll(), QByteArray("one"));

    // A storage cannot be copied into itself or below itself.
    EXPECT_FALSE(source->copyTo(*source));
    EXPECT_FALSE(source->copyTo(*sub));
    EXPECT_FALSE(source->copyElementTo(QStringLiteral("Sub"), *sub));
    // Copying downwards is fine for a stream, since it holds no elements and cannot end up inside
    // itself. The third argument names the copy.
    EXPECT_TRUE(source->copyElementTo(QStringLiteral("Top"), *sub, QStringLiteral("Copy")));
    EXPECT_EQ(sub->openStream(QStringLiteral("Copy"))->readAll(), QByteArray("top"));
}

TEST(StorageStream, CursorsAreSeparateAndWritesGrowTheStream)
{
    StoragePtr root = Storage::create();
    StreamPtr a = root->createStream(QStringLiteral("S"));
    StreamPtr b = root->openStream(QStringLiteral("S"));
    // Moves only a's cursor, to 11. The cursor of b is still at 0, so the read below starts with
    // "hello".
    EXPECT_EQ(a->write("hello world"), 11);
    EXPECT_EQ(b->read(5), QByteArray("hello"));
    EXPECT_EQ(b->pos(), 5);

    // Writing over the start does not truncate the rest.
    ASSERT_TRUE(a->seek(0));
    a->write("HE");
    EXPECT_EQ(b->data(), QByteArray("HEllo world"));

    // Seeking past the end is allowed. The stream has 11 bytes, so writing at 13 fills positions
    // 11 and 12 with zeros and makes the length 14.
    ASSERT_TRUE(a->seek(13));
    a->write("!");
    // The explicit length is needed because the literal contains null bytes, at which the array
    // would otherwise end.
    EXPECT_EQ(a->data(), QByteArray("HEllo world\0\0!", 14));
    EXPECT_FALSE(a->seek(-1));
    // Only "HE" is left, while b's cursor still stands at 5 from its earlier read.
    EXPECT_TRUE(a->setSize(2));
    EXPECT_EQ(b->readAll(), QByteArray()) << "cursor past the new end reads nothing";
    EXPECT_FALSE(a->setSize(-5));
}
