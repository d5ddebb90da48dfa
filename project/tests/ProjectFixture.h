/*
 * Gives project tests a setting without real page editors: a folder of their own, project
 * documents, and fakes that count what the project asks of them. SetUp installs host, whose
 * createPageDocument hands the project TextPage documents, so a page's content is one string that
 * a test can set, save and compare. The host and the hooks are global, so TearDown clears them.
 * Documents held by local pointers in a test body are destroyed before TearDown runs, while the
 * host is still installed.
 */
#pragma once

#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/storage/CompoundFile.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "project/ProjectHost.h"
#include "publishing/PublishOnSave.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A page document whose content is one text, kept in the stream "Data" of its storage.
class TextPage : public CDocPage
{
public:
    bool SerializePage(Storage& storage, bool load) override
    {
        ++serializations;
        if (load) {
            StreamPtr s = storage.openStream(QStringLiteral("Data"));
            // A storage without the stream loads as empty text and still counts as success;
            // s_failLoad alone decides the result, after m_text has been replaced.
            m_text = s ? QString::fromUtf8(s->data()) : QString();
            return !s_failLoad;
        }
        // Elements left from an earlier save go first, so a saved page holds Data and nothing
        // else.
        for (const StorageElement& e : storage.elements())
            storage.destroyElement(e.name);
        storage.createStream(QStringLiteral("Data"))->setData(m_text.toUtf8());
        return true;
    }
    void UpgradeObjects() override { ++upgrades; }
    bool IsObjectName(const QString& name) const override { return name.compare(m_text, Qt::CaseInsensitive) == 0; }

    QString m_text;
    int serializations = 0;
    int upgrades = 0;
    // Static, so that a test can set it before the project creates the page that will load.
    static inline bool s_failLoad = false;
};

// The application side as the tests see it: text pages, counted opens and closes.
class TestHost : public ProjectHost
{
public:
    CDocPage* createPageDocument(bool visible) override
    {
        ++created;
        if (visible)
            ++createdVisible;
        return new TextPage;
    }
    void closePageDocument(CDocPage* doc) override
    {
        ++closed;
        ProjectHost::closePageDocument(doc);
    }
    void setRunPageInfo(const QString& name, int width, int height) override
    {
        runPage = name;
        runSize = QSize(width, height);
    }
    int created = 0;
    int createdVisible = 0;
    int closed = 0;
    QString runPage;
    QSize runSize;
};

class ProjectFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProjectHost::install(&host);
        // The hook captures this, so it must be gone before the fixture is destroyed; TearDown
        // replaces it with an empty one.
        SetPublishOnSaveHook([this](const QString& path, int flag) {
            publishCalls << path;
            publishFlags << flag;
            if (onPublish)
                onPublish(path);
            return 1;
        });
        m_folder = QDir(TestEnv::scratchDir()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        QDir().mkpath(m_folder);
    }
    void TearDown() override
    {
        SetPublishOnSaveHook({});
        CProjectStorage::setFileWriter({});
        CProjectStorage::setAnimationClassTest({});
        TextPage::s_failLoad = false;
        ProjectHost::install(nullptr);
    }

    QString folder() const { return m_folder; }
    QString file(const QString& name) const { return QDir(m_folder).filePath(name); }

    // A new project with extra pages ("Page1"...) and background pages ("Bg1"...).
    std::unique_ptr<CDocProject> newProject(int pages = 0, int backgrounds = 0)
    {
        auto doc = std::make_unique<CDocProject>();
        EXPECT_TRUE(doc->OnNewDocument());
        // Numbering starts at 1: newProject(2, 1) adds Page1, Page2 and Bg1 to what OnNewDocument
        // sets up.
        for (int i = 1; i <= pages; ++i)
            doc->pagesFolder()->AddNewPage(QStringLiteral("Page%1").arg(i));
        for (int i = 1; i <= backgrounds; ++i) {
            CProjItemPage* bg = doc->backgroundsFolder()->AddNewPage(QStringLiteral("Bg%1").arg(i));
            bg->m_bBackground = 1;
        }
        return doc;
    }

    std::unique_ptr<CDocProject> openProject(const QString& path)
    {
        auto doc = std::make_unique<CDocProject>();
        if (!doc->OnOpenDocument(path))
            return nullptr;
        doc->SetPathName(path, false);
        return doc;
    }

    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        // A missing or unreadable file gives the same empty array as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    RecordingMessageService messages;
    TestHost host;
    QStringList publishCalls;
    QList<int> publishFlags;
    std::function<void(const QString&)> onPublish;

private:
    QString m_folder;
};
