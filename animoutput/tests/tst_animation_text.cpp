/*
 * Checks that animation texts survive writing and reading, that damaged ones are refused or read
 * leniently, and that saving never costs the user the old file. The fixture installs a
 * CAnimationTextFileIO, so opening and saving through CDocAnimator run the same text code that
 * other tests call directly through CAnimationText. Round trips are judged both by the bytes on
 * disk and by the records listed from the documents. The last two tests form a pair: one starts
 * this program again under strace to run the other and reads the system calls it made.
 */
#include "../../animation/tests/DocTestSupport.h"

#include "animation/CAnimStage.h"
#include "animation/CAnimationFileIO.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CObjectArchive.h"
#include "animation/DocStringIds.h"
#include "animation/PropIds.h"
#include "animoutput/CAnimationText.h"
#include "animoutput/CAnimationTextFileIO.h"
#include "platform/KesFile.h"
#include "platform/MessageService.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a caller that
// depends on the content has to check for that itself.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Deletes whatever the folder held. Asking twice for the same name within a test therefore removes
// the files of the first call.
QString freshFolder(const QString& name)
{
    const QString folder = TestEnv::scratchDir() + QLatin1Char('/') + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// Everything the file carries, object by object in base order, so that a
// failure shows which record differs.
QStringList contents(CDocAnimator& doc)
{
    QStringList out;
    CPropRecordArray records;
    doc.GetTimeline().GetPropRecords(records);
    out << RecordTexts(records);
    doc.GetTimeline().GetEventRecords(records);
    out << RecordTexts(records);
    for (CAnimObject* o : doc.GetBaseList()) {
        // The class line marks where an object begins, so a record that ended up with the
        // neighbouring object also shows as a difference.
        out << QStringLiteral("class %1").arg(o->GetClassId());
        o->GetPropRecords(records);
        out << RecordTexts(records);
        o->GetEventRecords(records);
        out << RecordTexts(records);
        o->GetEffectRecords(records);
        out << RecordTexts(records);
    }
    return out;
}

QString buildText(CDocAnimator& doc, bool javaOutput = false)
{
    CAnimationText text(doc);
    // Set explicitly in both cases, because a text bound to a document starts out in the Java
    // form.
    text.SetJavaOutput(javaOutput);
    text.BuildText();
    return text.GetText();
}

// Sets up the strings and the file access that documents need, and offers helpers to fill them. A
// new fixture is made for each test, so each starts with an empty folder.
class AnimationFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadAnimatorStrings();
        CAnimationFileIO::install(&io);
    }
    // The installed pointer refers to the member io, so it is withdrawn before the fixture is
    // destroyed.
    void TearDown() override { CAnimationFileIO::install(nullptr); }

    // Builds an object from records alone: it starts with an empty rectangle and takes its name
    // (124), position and size from them. They are set while the document is marked as loading,
    // and the object joins the lists only afterwards.
    CAnimObject* add(CDocAnimator& doc, int classId, CPropRecordArray records)
    {
        CAnimObject* o = doc.NewObject(classId, CRect());
        o->SetDocument(&doc);
        doc.SetLoading(true);
        o->SetPropRecords(records);
        doc.SetLoading(false);
        doc.AddObject(o);
        return o;
    }

    // One object of every kind, every effect kind, both object events, the
    // timeline events and settings away from their defaults.
    void fillEveryKind(CDocAnimator& doc)
    {
        // A failing ASSERT here leaves only this helper; the calling test carries on with a partly
        // filled document.
        ASSERT_TRUE(doc.NewAnimation(folder, "Show", 320, 240));
        // Frame count, frame rate and applet text are records 121, 120 and 130. The four 52
        // records are the timeline events counted at the end.
        doc.GetTimeline().SetPropRecords(MakeRecords({{121, "80"}, {120, "15"}, {127, "0"}, {129, "1,2,3"},
                                                      {130, "Please wait"}, {131, "200,100,50"}, {132, "0"},
                                                      {52, "12 3 2"}, {52, "40 5 http://example.com/a.html"},
                                                      {52, "44 1 Ping"}, {52, "46 2 tune.au"}}));
        doc.GetStage()->SetPropRecords(MakeRecords({{103, "320"}, {104, "240"}, {117, "9,8,7"}, {108, "1"}}));
        add(doc, CAnimObject::ClassText,
            MakeRecords({{124, "Caption"}, {125, "2"}, {126, "70"}, {100, "5"}, {101, "6"}, {103, "90"},
                         {104, "20"}, {116, "Hi there"}, {117, "1,1,1"}, {118, "250,0,0"}, {119, "0"},
                         {50, "4 http://example.com/"}, {1, "In 2 10 50 I"}, {6, "Big 11 20 3 100 150"}}));
        add(doc, CAnimObject::ClassGraphic,
            MakeRecords({{124, "Picture"}, {125, "1"}, {126, "80"}, {100, "40"}, {101, "30"}, {103, "50"},
                         {104, "60"}, {106, "pic.gif"}, {108, "2"}, {50, "3 33"}, {51, "6 http://x.org/ top"},
                         {4, "Turn 1 20 2 0 90"}, {5, "Gone 30 31"},
                         {7, "Line 40 42 40,30 50,40 60,50 +3 0 0+40,30 50,40 60,50 +1"}}));
        add(doc, CAnimObject::ClassImageStrip,
            MakeRecords({{124, "Strip"}, {125, "3"}, {126, "60"}, {100, "1"}, {101, "2"}, {103, "16"},
                         {104, "16"}, {106, "strip.gif"}, {111, "4"}, {113, "1"}, {114, "4"}, {112, "0"},
                         {120, "8"}, {2, "Up 10 12 3 Picture"}}));
        add(doc, CAnimObject::ClassAudio,
            MakeRecords({{124, "Sound"}, {125, "1"}, {126, "80"}, {106, "tune.au"}}));
        add(doc, CAnimObject::ClassText,
            MakeRecords({{124, "Links"}, {125, "1"}, {126, "80"}, {116, "go"}, {50, "5 http://example.com/b.html"},
                         {51, "2 tune.au"}}));
        // Every action kind made it into the model, so the round trip covers them.
        ASSERT_EQ(doc.GetTimeline().GetEvents().GetCount(), 4);
        // The tail is the object added last, Links, with one record 50 and one record 51.
        ASSERT_EQ(doc.GetBaseList().GetTail()->GetEventActions().GetCount(), 2);
    }

    CAnimationTextFileIO io;
    // Keeps the messages shown, so that a test can check that a failed save told the user.
    RecordingMessageService messages;
    QString folder = freshFolder(QStringLiteral("every"));
};

// --- the golden file ---

TEST_F(AnimationFile, GoldenFileReadsAndWritesBackByteForByte)
{
    const QString golden = TestEnv::sourceDir() + "/animoutput/tests/data/golden.pva";
    const QByteArray bytes = readBytes(golden);
    ASSERT_FALSE(bytes.isEmpty());
    // Both passes expect the same result: line ends are free on reading, but saving always writes
    // CR LF.
    for (const bool lfOnly : {false, true}) {
        SCOPED_TRACE(lfOnly ? "LF line ends" : "CR LF line ends");
        const QString path = freshFolder(QStringLiteral("golden")) + "/Golden.pva";
        // The replacement works on a copy, since the untouched bytes are compared with the saved
        // file below.
        ASSERT_TRUE(writeBytes(path, lfOnly ? QByteArray(bytes).replace("\r\n", "\n") : bytes));
        CDocAnimator doc;
        ASSERT_TRUE(doc.OpenAnimation(path)) << io.GetLastErrorText().toStdString();
        EXPECT_EQ(doc.GetName(), "Golden");
        EXPECT_EQ(doc.GetTimeline().GetFrameCount(), 60);
        EXPECT_EQ(doc.GetTimeline().GetFrameRate(), 12);
        EXPECT_EQ(doc.GetTimeline().GetAppletText(), "Loading the show");
        EXPECT_EQ(doc.GetTimeline().GetEvents().GetCount(), 3);
        QStringList names;
        // The number after the colon is the class id, running here from 1 for the stage to 5 for
        // audio.
        for (CAnimObject* o : doc.GetBaseList())
            names << QStringLiteral("%1:%2").arg(o->GetName()).arg(o->GetClassId());
        EXPECT_EQ(names, QStringList({doc.GetStage()->GetName() + ":1", "Title:2", "Logo:3", "Runner:4", "Music:5"}));
        EXPECT_EQ(doc.GetStage()->GetWidth(), 400);
        EXPECT_EQ(doc.GetBaseList().GetAt(1)->GetEffectCount(), 4);

        ASSERT_TRUE(doc.Save());
        // Compared with the original bytes in the LF pass too, so there the save must have put the
        // CR back.
        EXPECT_EQ(readBytes(path), bytes);
        EXPECT_FALSE(doc.IsModified());
    }
}

// --- round trips ---

struct RoundTripCase
{
    // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    std::function<void(CDocAnimator&)> fill; // null: every kind
};

class RoundTrip : public AnimationFile, public ::testing::WithParamInterface<RoundTripCase>
{
};

// The first document is saved, read into a second one and saved again. Equal records show that
// reading lost nothing, and equal bytes show that the writer depends on nothing outside those
// records.
TEST_P(RoundTrip, WriteReadWriteGivesTheSameBytesAndRecords)
{
    CDocAnimator first;
    if (GetParam().fill) {
        ASSERT_TRUE(first.NewAnimation(folder, "Show", 200, 100));
        GetParam().fill(first);
    } else {
        fillEveryKind(first);
    }
    const QString path = first.GetAnimationPath();
    ASSERT_TRUE(first.Save());
    const QByteArray written = readBytes(path);
    EXPECT_FALSE(written.contains("\n\n"));
    EXPECT_EQ(written.count('\n'), written.count("\r\n")) << "every line ends with CR LF";
    EXPECT_TRUE(written.endsWith("\r\n"));

    CDocAnimator second;
    ASSERT_TRUE(second.OpenAnimation(path)) << io.GetLastErrorText().toStdString();
    EXPECT_EQ(contents(second), contents(first));
    // A different folder makes sure that the bytes compared come from the second save and not from
    // the file left by the first.
    const QString again = freshFolder(QStringLiteral("again")) + "/Show.pva";
    ASSERT_TRUE(second.OnSaveDocument(again));
    EXPECT_EQ(readBytes(again), written);
}

// A null fill takes fillEveryKind; the other cases add a few settings to a new animation of 200 x
// 100. An ASSERT that fails inside such a function ends only that function, not the test.
INSTANTIATE_TEST_SUITE_P(
    Animations, RoundTrip,
    ::testing::Values(
        RoundTripCase{"EveryKind", nullptr},
        RoundTripCase{"EmptyTextsNoEvents",
                      [](CDocAnimator& doc) {
                          doc.GetTimeline().SetAppletText(QString());
                          CAnimObject* o = doc.NewObject(CAnimObject::ClassText, CRect(1, 1, 20, 10));
                          o->SetPropRecord(CPropRecord(116, QString()));
                          doc.AddObject(o);
                      }},
        RoundTripCase{"BlanksAtTheEndsOfValues",
                      [](CDocAnimator& doc) {
                          // One blank separates the id from its value and further ones belong to
                          // the value. The line for 130 thus has three blanks in front of the
                          // text, and trimming either end would lose some.
                          doc.GetTimeline().SetAppletText(QStringLiteral("  two before, one after "));
                          CAnimObject* o = doc.NewObject(CAnimObject::ClassText, CRect(1, 1, 20, 10));
                          o->SetPropRecord(CPropRecord(116, QStringLiteral(" x ")));
                          doc.AddObject(o);
                      }},
        RoundTripCase{"OneFrameObjectKeepsItsEffectWhereItIs",
                      [](CDocAnimator& doc) {
                          CAnimObject* o = doc.NewObject(CAnimObject::ClassText, CRect(1, 1, 20, 10));
                          // Records 125 and 126 are the first and last frame, both 7 here, and the
                          // effect covers just that frame.
                          o->SetPropRecords(MakeRecords({{125, "7"}, {126, "7"}, {116, "x"}, {5, "Off 7 7"}}));
                          doc.AddObject(o);
                          // Without this check an effect dropped before the first save would go
                          // unnoticed, as both documents would then agree on having none.
                          ASSERT_EQ(o->GetEffectCount(), 1);
                      }},
        RoundTripCase{"TextsBeyondLatin1",
                      [](CDocAnimator& doc) {
                          // The ellipsis and the cup have no Latin-1 code, so a writer limited to
                          // that set would lose them. The letters in the object's text below would
                          // fit.
                          doc.GetTimeline().SetAppletText(QStringLiteral("Bitte warten … ☕"));
                          CAnimObject* o = doc.NewObject(CAnimObject::ClassText, CRect(1, 1, 20, 10));
                          o->SetPropRecord(CPropRecord(116, QStringLiteral("Grüße")));
                          doc.AddObject(o);
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationFile, HeaderSettingsAndEmptyValueLines)
{
    CDocAnimator doc;
    ASSERT_TRUE(doc.NewAnimation(folder, "Plain", 200, 100));
    doc.GetTimeline().SetAppletText(QString());
    CAnimObject* text = doc.NewObject(CAnimObject::ClassText, CRect(1, 1, 20, 10));
    text->SetPropRecord(CPropRecord(116, QString()));
    doc.AddObject(text);
    const QStringList lines = buildText(doc).split("\r\n");
    // Guards the indexing below, which reaches lines[8].
    ASSERT_GE(lines.size(), 10);
    // After the version come the number of objects with the stage included, the number of setting
    // lines and the number of event lines: stage and text make 2.
    EXPECT_EQ(lines[0], "QOX 1.1 2 7 0") << "no timeline events: no event lines";
    EXPECT_EQ(lines.mid(1, 7).join('|'), QStringLiteral("121 %1|120 %2|127 1|129 192,192,192|130 |131 0,0,0|132 1")
                                              .arg(doc.GetTimeline().GetFrameCount())
                                              .arg(doc.GetTimeline().GetFrameRate()));
    // A block header holds name, class id and the number of lines that follow; the last is left
    // open here.
    EXPECT_TRUE(lines[8].startsWith(doc.GetStage()->GetName() + " 1 "));
    EXPECT_TRUE(lines.contains("116 ")) << "an empty text keeps its line";
    EXPECT_EQ(lines.last(), QString()) << "the text ends with a line end";
}

TEST_F(AnimationFile, ImageStripIsAGraphicOnlyInTheJavaText)
{
    CDocAnimator doc;
    fillEveryKind(doc);
    // The number after the name is the class id, 4 for an image strip and 3 for a graphic. The
    // leading line end ties the match to the start of a line.
    EXPECT_TRUE(buildText(doc, false).contains("\r\nStrip 4 "));
    EXPECT_TRUE(buildText(doc, true).contains("\r\nStrip 3 "));
    EXPECT_TRUE(CAnimationText(doc).IsJavaOutput()) << "a text bound to a document is for the Java build";
}

TEST_F(AnimationFile, PathObjectsAreNeitherCountedNorWritten)
{
    CDocAnimator doc;
    fillEveryKind(doc);
    const QString before = buildText(doc);
    if (!doc.NewEditPath(CAnimObject::ClassPolylinePath))
        GTEST_SKIP() << "no path objects can be made yet";
    // Comparing the whole text covers the object count in the header as well as the blocks.
    EXPECT_EQ(buildText(doc), before);
}

TEST_F(AnimationFile, ObjectsAreWrittenAtTheirFrameOnePositionAndShownAtTheCurrentFrameAgain)
{
    CDocAnimator doc;
    ASSERT_TRUE(doc.NewAnimation(folder, "Moves", 300, 300));
    CAnimObject* o = add(doc, CAnimObject::ClassText,
                         MakeRecords({{124, "Mover"}, {125, "1"}, {126, "50"}, {100, "0"}, {101, "0"}, {103, "10"},
                                      {104, "10"}, {116, "m"},
                                      {7, "Walk 1 3 0,0 100,0 200,0 +3 0 0+0,0 100,0 200,0 +0"}}));
    // The path has moved the object by frame 3, so a text built from the rectangle currently shown
    // would carry the wrong position.
    doc.GetTimeline().GoToFrame(3);
    const CRect atThree = o->GetRect();
    const QString text = buildText(doc);
    // Building the text may not leave a trace: both the rectangle and the current frame have to be
    // as they were before.
    EXPECT_EQ(o->GetRect(), atThree);
    EXPECT_EQ(doc.GetTimeline().GetCurrentFrame(), 3);
    doc.GetTimeline().GoToFrame(1);
    // The line ends on both sides make the whole line match; without the second, a search for
    // \"100 1\" would also accept \"100 10\".
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n100 %1\r\n").arg(o->GetBaseRect().left)));
}

TEST_F(AnimationFile, LineBreaksInsideAValueCannotSplitTheBlock)
{
    CDocAnimator doc;
    fillEveryKind(doc);
    CAnimObject* caption = doc.GetBaseList().GetAt(1);
    // Each CR and each LF turns into one blank, so the CR LF pair gives two blanks and the lone LF
    // gives one.
    caption->SetPropRecord(CPropRecord(116, QStringLiteral("two\r\nlines\nhere")));
    ASSERT_TRUE(doc.Save());
    CDocAnimator back;
    ASSERT_TRUE(back.OpenAnimation(doc.GetAnimationPath()));
    ASSERT_EQ(back.GetBaseList().GetCount(), doc.GetBaseList().GetCount());
    CPropRecordArray records;
    back.GetBaseList().GetAt(1)->GetPropRecords(records);
    EXPECT_EQ(records.Find(116)->GetValue(), "two  lines here");
    // The saved document still has the line breaks in memory, so its records get the same
    // replacement before they are compared.
    EXPECT_EQ(contents(back).mid(10), contents(doc).mid(10).replaceInStrings("two\r\nlines\nhere", "two  lines here"));
}

// --- bad input ---

struct BadCase
{
    const char* name;
    QByteArray bytes;
    // The error expected from the reader; a refusal must also come with a text for the user.
    CAnimationText::Error error; // NoError: the file is taken
};

// Seven lines, matching the 7 in the headers of the cases below. A case that changes the number of
// settings has to change its header too.
const QByteArray kSettings = "121 50\r\n120 10\r\n127 1\r\n129 1,1,1\r\n130 \r\n131 0,0,0\r\n132 1\r\n";
// A stage block announcing two lines, the width and the height.
const QByteArray kStage = "Stage 1 2\r\n103 100\r\n104 80\r\n";

class BadInput : public AnimationFile, public ::testing::WithParamInterface<BadCase>
{
};

// Runs each input twice: straight through CAnimationText into a filled document, then through
// OpenAnimation into a new one. The first shows that nothing is changed before the whole text has
// been accepted, the second that the document does not stay half open.
TEST_P(BadInput, IsRefusedWithItsReasonAndLeavesTheDocumentAlone)
{
    const QString path = freshFolder(QStringLiteral("bad")) + "/Bad.pva";
    ASSERT_TRUE(writeBytes(path, GetParam().bytes));

    // A document with content of its own: a refused text must not add to it.
    CDocAnimator doc;
    fillEveryKind(doc);
    // Taken before reading, since a partly applied text would otherwise have nothing to be
    // compared with.
    const QStringList before = contents(doc);
    CAnimationText text(doc);
    const bool read = text.ReadFile(path);
    EXPECT_EQ(text.GetError(), GetParam().error) << text.GetErrorText().toStdString();
    if (GetParam().error != CAnimationText::NoError) {
        EXPECT_FALSE(read);
        EXPECT_FALSE(text.GetErrorText().isEmpty());
        EXPECT_EQ(contents(doc), before);

        // Through the document: nothing is open afterwards.
        CDocAnimator other;
        EXPECT_FALSE(other.OpenAnimation(path));
        EXPECT_FALSE(other.IsOpen());
        // Not even a stage is left behind after a refused open.
        EXPECT_EQ(other.GetLayerList().GetCount(), 0);
        EXPECT_EQ(io.GetLastError(), GetParam().error);
    } else {
        EXPECT_TRUE(read);
    }
}

// The header is magic, version, objects, settings and events. Version 1.0 is refused as old, while
// 1.2 and 2.0 are taken. Counts of 2000000000 have to end as Truncated because the data holds far
// fewer lines. The last case announces five lines for T and delivers two. ForeignFile gives its
// length of 16 explicitly, as its zero bytes would otherwise end the string early.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInput,
    ::testing::Values(
        BadCase{"Empty", "", CAnimationText::NotAnimation},
        BadCase{"ForeignFile", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), CAnimationText::NotAnimation},
        BadCase{"MagicOnly", "QOX\n", CAnimationText::NotAnimation},
        BadCase{"MagicAndLineEnd", "QOX\r\n", CAnimationText::BadHeader},
        BadCase{"LowerCaseMagic", "qox 1.1 1 7 0\r\n" + kSettings + kStage, CAnimationText::BadHeader},
        BadCase{"FourFields", "QOX 1.1 1 7\r\n" + kSettings + kStage, CAnimationText::BadHeader},
        BadCase{"VersionNotANumber", "QOX one 1 7 0\r\n" + kSettings + kStage, CAnimationText::BadHeader},
        BadCase{"HeaderTooLong", "QOX 1.1 1 7 0                          \r\n" + kSettings + kStage,
                CAnimationText::BadHeader},
        BadCase{"NegativeCount", "QOX 1.1 1 -7 0\r\n" + kSettings + kStage, CAnimationText::BadHeader},
        BadCase{"Version10", "QOX 1.0 1 7 0\r\n" + kSettings + kStage, CAnimationText::OldVersion},
        BadCase{"Version12", "QOX 1.2 1 7 0\r\n" + kSettings + kStage, CAnimationText::NoError},
        BadCase{"Version20", "QOX 2.0 1 7 0\r\n" + kSettings + kStage, CAnimationText::NoError},
        BadCase{"NoObjects", "QOX 1.1 0 7 0\r\n" + kSettings, CAnimationText::NoObjects},
        BadCase{"SettingsCutShort", "QOX 1.1 1 7 0\r\n121 50\r\n120 10\r\n", CAnimationText::Truncated},
        BadCase{"EventsBeyondTheData", "QOX 1.1 1 7 2000000000\r\n" + kSettings + kStage,
                CAnimationText::Truncated},
        BadCase{"ObjectsBeyondTheData", "QOX 1.1 2000000000 7 0\r\n" + kSettings + kStage,
                CAnimationText::Truncated},
        BadCase{"BlockLinesBeyondTheData", "QOX 1.1 1 7 0\r\n" + kSettings + "Stage 1 2000000000\r\n103 100\r\n",
                CAnimationText::Truncated},
        BadCase{"LastBlockCutShort",
                "QOX 1.1 2 7 0\r\n" + kSettings + kStage + "T 2 5\r\n124 T\r\n125 1\r\n",
                CAnimationText::Truncated}),
    [](const auto& info) { return std::string(info.param.name); });

// The header counts agree with the damaged content: eight settings including the unknown 999, one
// event, and five objects made up of the stage, Alien, A, the broken header and B.
TEST_F(AnimationFile, UnknownIdsClassesAndBrokenHeadersArePassedOverWithoutLosingTheRest)
{
    const QByteArray bytes = "QOX 1.1 5 8 1\r\n" + kSettings + "999 odd setting\r\n"
                             "5 3 1\r\n"
                             + kStage
                             // an object of no known class, skipped with its lines
                             + "Alien 42 2\r\n124 Alien\r\n100 1\r\n"
                             // unknown ids, an id 0 line and a line that is no record at all
                             + "A 2 6\r\n124 A\r\n125 1\r\n126 50\r\n777 what\r\n0 zero\r\nnot a record\r\n"
                             // a header that does not parse: its lines are tried as headers in turn
                             + "broken header\r\n"
                             + "B 2 3\r\n124 B\r\n125 1\r\n126 50\r\n";
    const QString path = freshFolder(QStringLiteral("lenient")) + "/Lenient.pva";
    ASSERT_TRUE(writeBytes(path, bytes));
    CDocAnimator doc;
    ASSERT_TRUE(doc.OpenAnimation(path)) << io.GetLastErrorText().toStdString();
    QStringList names;
    for (CAnimObject* o : doc.GetBaseList())
        names << o->GetName();
    // A stays although half of its six lines are unusable, and B is found although the block
    // before it has no usable header.
    EXPECT_EQ(names, QStringList({doc.GetStage()->GetName(), "A", "B"}));
    EXPECT_EQ(doc.GetStage()->GetWidth(), 100);
    EXPECT_EQ(doc.GetTimeline().GetEvents().GetCount(), 1);
}

// Four blocks give three objects. The first stage block wins, so the width is 100 and not 999, and
// its record 124 does not rename the stage.
TEST_F(AnimationFile, EditedFilesWithClashingNamesOrTwoStagesStayConsistent)
{
    const QByteArray bytes = "QOX 1.1 4 7 0\r\n" + kSettings + "Stage 1 3\r\n103 100\r\n104 80\r\n124 Twin\r\n"
                             + "Stage 1 1\r\n103 999\r\n"
                             + "A 2 1\r\n124 Twin\r\n" + "B 2 1\r\n124 twin\r\n";
    const QString path = freshFolder(QStringLiteral("clash")) + "/Clash.pva";
    ASSERT_TRUE(writeBytes(path, bytes));
    CDocAnimator doc;
    ASSERT_TRUE(doc.OpenAnimation(path));
    ASSERT_EQ(doc.GetLayerList().GetCount(), 3) << "the second stage block makes no second stage";
    EXPECT_EQ(doc.GetStage()->GetWidth(), 100);
    EXPECT_EQ(doc.GetStage()->GetName(), "Stage") << "the stage keeps its own name";
    EXPECT_EQ(doc.GetBaseList().GetAt(1)->GetName(), "Twin");
    // \"Twin\" and \"twin\" clash although their case differs, so the later object must have been
    // given another name. A result of 0 means that the name is free for it.
    EXPECT_EQ(doc.CheckObjectName(doc.GetBaseList().GetAt(2)->GetName(), doc.GetBaseList().GetAt(2), false), 0);
}

TEST_F(AnimationFile, AFileWithoutAStageBlockStillOpensWithTheStageAtTheBottom)
{
    const QString path = freshFolder(QStringLiteral("nostage")) + "/NoStage.pva";
    // The header counts one object, the text; the stage expected below is the document's own.
    ASSERT_TRUE(writeBytes(path, "QOX 1.1 1 7 0\r\n" + kSettings + "A 2 3\r\n124 A\r\n125 1\r\n126 50\r\n"));
    CDocAnimator doc;
    ASSERT_TRUE(doc.OpenAnimation(path));
    ASSERT_EQ(doc.GetBaseList().GetCount(), 2);
    EXPECT_EQ(doc.GetBaseList().GetAt(0), doc.GetStage());
    EXPECT_EQ(doc.GetLayerList().GetAt(0), doc.GetStage());
}

TEST_F(AnimationFile, AHugeFileIsRefusedBeforeItIsRead)
{
    const QString path = freshFolder(QStringLiteral("huge")) + "/Huge.pva";
    ASSERT_TRUE(writeBytes(path, "QOX 1.1 1 7 0\r\n" + kSettings + kStage));
    // The beginning is still a readable animation, so the size alone, one byte over the limit, is
    // the reason for the refusal.
    ASSERT_TRUE(QFile::resize(path, CAnimationText::kMaxFileSize + 1)); // sparse: costs no disk
    CDocAnimator doc;
    CAnimationText text(doc);
    EXPECT_FALSE(text.ReadFile(path));
    EXPECT_EQ(text.GetError(), CAnimationText::TooLarge);
}

TEST_F(AnimationFile, Latin1FilesKeepTheirLetters)
{
    // The bytes FC and DF are not valid UTF-8 in this place, so the reader has to take the text as
    // Latin-1. The literal is split before the e because that letter is a hex digit and would
    // otherwise be taken into the escape.
    const QByteArray bytes = "QOX 1.1 1 7 0\r\n121 50\r\n120 10\r\n127 1\r\n129 1,1,1\r\n130 Gr\xfc\xdf" "e\r\n"
                             "131 0,0,0\r\n132 1\r\n" + kStage;
    CDocAnimator doc;
    doc.NewAnimation(folder, "L", 10, 10);
    CAnimationText text(doc);
    ASSERT_TRUE(text.ReadBytes(bytes));
    EXPECT_EQ(doc.GetTimeline().GetAppletText(), QStringLiteral("Grüße"));
}

// --- the file on disk ---

TEST_F(AnimationFile, WriteFileRefusesATextWithoutTheMagicAndTouchesNothing)
{
    const QString path = folder + "/Keep.pva";
    // Old content in place shows whether a refused write has already opened or emptied the file.
    ASSERT_TRUE(writeBytes(path, "old"));
    CAnimationText::Error error = CAnimationText::NoError;
    EXPECT_FALSE(CAnimationText::WriteFile(path, "not an animation", &error));
    EXPECT_EQ(error, CAnimationText::NotAnimation);
    EXPECT_FALSE(CAnimationText::WriteFile(QString(), "QOX 1.1 1 7 0\r\n", &error));
    EXPECT_EQ(error, CAnimationText::NoPath);
    EXPECT_EQ(readBytes(path), "old");
    // Case does not matter to this check, and no valid header is asked for. The reader is
    // stricter: it refuses a lower-case magic.
    EXPECT_TRUE(CAnimationText::WriteFile(path, "qox is enough for the writer\r\n"));
}

TEST_F(AnimationFile, SaveReplacesTheOldFileAndExtensionIsPva)
{
    CDocAnimator doc;
    fillEveryKind(doc);
    ASSERT_TRUE(writeBytes(doc.GetAnimationPath(), "previous"));
    // The name asked for ends in .txt, yet the save goes to Show.pva and replaces the content put
    // there above.
    ASSERT_TRUE(doc.OnSaveDocument(folder + "/Show.txt"));
    // Six objects are the stage and the five that fillEveryKind adds, followed by seven settings
    // and four events.
    EXPECT_TRUE(readBytes(doc.GetAnimationPath()).startsWith("QOX 1.1 6 7 4\r\n"));
    EXPECT_FALSE(QFile::exists(folder + "/Show.txt"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"Show.pva"})) << "no temporary file stays";
}

TEST_F(AnimationFile, FailedSavesKeepThePreviousFileAndTheModifiedFlag)
{
    CDocAnimator doc;
    fillEveryKind(doc);
    const QString path = doc.GetAnimationPath();
    ASSERT_TRUE(doc.Save());
    const QByteArray previous = readBytes(path);
    // The 4000 letters make the new file much larger than the previous one, so it is sure to cross
    // the limit set below, which leaves only 100 bytes more.
    doc.GetBaseList().GetAt(1)->SetPropRecord(CPropRecord(116, QString(4000, QLatin1Char('x'))));
    doc.SetModifiedFlag(true);

    // A write that fails half-way: the file size limit holds for every user.
    {
        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        // Only the soft limit is lowered. The hard limit stays, so the process may raise it again
        // afterwards.
        struct rlimit small = old;
        small.rlim_cur = rlim_t(previous.size() + 100);
        // Crossing the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, the write returns an error instead, and that is the path to be tested.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        const bool saved = doc.Save();
        // Limit and handler are restored before anything is checked, because the limit holds for
        // every file this process writes, including a test report.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(saved);
    }
    EXPECT_EQ(readBytes(path), previous);
    EXPECT_TRUE(doc.IsModified());
    // A leftover temporary file would show up in this list.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"Show.pva"}));
    ASSERT_FALSE(messages.shown.isEmpty());

    // A missing folder.
    doc.SetFolder(folder + "/gone/away");
    EXPECT_FALSE(doc.Save());
    EXPECT_EQ(io.GetLastError(), CAnimationText::CannotWrite);

    // A read-only folder (not for the superuser, whom nothing stops).
    if (geteuid() != 0) {
        doc.SetFolder(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(doc.Save());
        // Write permission comes back before the check, since later tests empty and recreate this
        // same folder.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(readBytes(path), previous);
    }
}

// A path that leads nowhere and an empty path are told apart, as CannotOpen and NoPath.
TEST_F(AnimationFile, OpeningAMissingFileFails)
{
    CDocAnimator doc;
    EXPECT_FALSE(doc.OpenAnimation(folder + "/nothing.pva"));
    EXPECT_EQ(io.GetLastError(), CAnimationText::CannotOpen);
    CAnimationText text(doc);
    EXPECT_FALSE(text.ReadFile(QString()));
    EXPECT_EQ(text.GetError(), CAnimationText::NoPath);
}

}

// Run by the test below under strace: one save of an animation file.
TEST(AnimationFileSync, ChildWritesOneFile)
{
    // The variable is set only for the child process, so in an ordinary run this test skips
    // itself.
    const QString path = qEnvironmentVariable("MORVANE_PVA_CHILD");
    if (path.isEmpty())
        GTEST_SKIP() << "only run by the sync test";
    ASSERT_TRUE(CAnimationText::WriteFile(path, QStringLiteral("QOX 1.1\r\n")));
}

// A power loss right after a save must find the old file or the new one,
// never an empty name: the bytes are synced before the rename puts them in
// place, and the folder after it. The system calls of a real save show it.
TEST(AnimationFileSync, TheFileIsSyncedBeforeItsRenameAndTheFolderAfter)
{
    const QString strace = QStringLiteral("/usr/bin/strace");
    if (!QFileInfo::exists(strace))
        GTEST_SKIP() << "strace is not installed";
    const QString dir = TestEnv::scratchDir() + "/sync";
    QDir().mkpath(dir);
    const QString path = dir + "/Walk.pva";
    const QString log = dir + "/calls.txt";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MORVANE_PVA_CHILD", path);
    p.setProcessEnvironment(env);
    // With -y strace prints the path behind each file descriptor, which lets an fsync be matched
    // to a file, and -f also follows threads and child processes. The filter limits the child to
    // the one test that writes.
    p.start(strace, {"-f", "-qq", "-y", "-o", log, "-e", "trace=fsync,fdatasync,rename,renameat,renameat2",
                     QCoreApplication::applicationFilePath(), "--gtest_filter=AnimationFileSync.ChildWritesOneFile"});
    ASSERT_TRUE(p.waitForFinished(60000));
    // Tracing may be forbidden, as in some containers. That counts as a skip only if the file was
    // not written either.
    if (p.exitCode() != 0 && !QFileInfo::exists(path))
        GTEST_SKIP() << "strace cannot trace here: " << p.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo::exists(path));
    QStringList calls;
    // Only calls that mention the folder are kept, in their order. With -f each line begins with
    // the process id, which is cut off: \"4711 fsync(5</x>) = 0\" becomes \"fsync(5</x>) = 0\".
    for (const QString& line : QString::fromUtf8(TestEnv::readFile(log)).split('\n'))
        if (line.contains(dir))
            calls << line.section(' ', 1).trimmed();
    // The path is escaped because its dots would otherwise match any character. The search in the
    // list has to match the whole line, hence the open end of the pattern.
    const qsizetype rename = calls.indexOf(QRegularExpression(QStringLiteral("^rename.*\"%1\".*").arg(QRegularExpression::escape(path))));
    ASSERT_GE(rename, 0) << calls.join('\n').toStdString();
    // The first quoted name in a rename call is the old one, here the temporary file.
    const QString temporary = calls[rename].section('"', 1, 1);
    // Looks from `from` up to but not including `to`. The angle brackets make the name match as a
    // whole, so a sync of a file inside the folder does not pass for one of the folder.
    const auto synced = [&](const QString& name, qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            if (calls[i].startsWith("fsync(") && calls[i].contains("<" + name + ">"))
                return true;
        return false;
    };
    EXPECT_TRUE(synced(temporary, 0, rename)) << calls.join('\n').toStdString();
    EXPECT_TRUE(synced(dir, rename + 1, calls.size())) << calls.join('\n').toStdString();
}
