#include "editor/CMainFrame.h"

#include "editor/CEditorApp.h"
#include "editor/CWndSplash.h"
#include "editor/EditorIds.h"
#include "platform/KesString.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/Document.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace {

struct MenuEntry {
    const char* popup;
    int id; // 0: separator
    const char* text;
    const char* shortcut;
};

// The menu resource of the frame with no document open.
const MenuEntry kMenu[] = {
    {"&File", ID_FILE_NEW, "&New...", "Ctrl+N"},
    {"&File", ID_FILE_OPEN, "&Open...", "Ctrl+O"},
    {"&File", ID_FILE_SAVE_ALL, "&Save", "Ctrl+S"},
    {"&File", 0, nullptr, nullptr},
    {"&File", ID_FILE_PIVRA_WIZARD, "&Pivra Wizard...", nullptr},
    {"&File", 0, nullptr, nullptr},
    {"&File", ID_FILE_MRU_FILE1, "Recent File", nullptr},
    {"&File", 0, nullptr, nullptr},
    {"&File", ID_APP_EXIT, "E&xit", nullptr},
    {"&Project", ID_PROJECT_SETTINGS, "S&ettings...", nullptr},
    {"&Project", ID_PROJECT_PUBLISHING_WIZARD, "Publishing &Wizard...", nullptr},
    {"&Tools", ID_TOOLS_OPTIONS, "&Options...", nullptr},
    {"&Window", ID_WINDOW_CLOSE_ALL, "Close &All", nullptr},
    {"&Help", ID_HELP_TIP_OF_THE_DAY, "Ti&p of the Day...", nullptr},
    {"&Help", ID_APP_ABOUT, "&About Pivra...", nullptr},
};

}

CMainFrame::CMainFrame() : m_router(new CommandRouter(this)), m_mdi(new QMdiArea(this))
{
    setCentralWidget(m_mdi);
    setAcceptDrops(true);
    m_router->setChain([this] {
        QList<CommandTarget*> chain;
        if (View* v = activeView()) {
            chain << v;
            if (v->GetDocument())
                chain << v->GetDocument();
        }
        chain << activeChildFrame() << this << KesWinApp::instance();
        return chain;
    });
    onCommand(ID_APP_EXIT, [this] { close(); });
    connect(m_mdi, &QMdiArea::subWindowActivated, m_router, &CommandRouter::scheduleUpdate);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::LoadFrame()
{
    setWindowTitle(QStringLiteral("Pivra"));
    resize(1024, 720);
    // The splash goes up right after the frame itself exists, before its bars.
    CWndSplash::ShowSplash(this);
    buildMenus();
    statusBar()->showMessage(QStringLiteral("Ready"));
    return true;
}

void CMainFrame::buildMenus()
{
    QMenu* current = nullptr;
    QString currentTitle;
    for (const MenuEntry& e : kMenu) {
        const QString popup = QString::fromUtf8(e.popup);
        if (!current || popup != currentTitle) {
            current = menuBar()->addMenu(popup);
            currentTitle = popup;
            m_router->watchMenu(current);
            if (popup == QLatin1String("&File"))
                m_fileMenu = current;
        }
        if (!e.id) {
            current->addSeparator();
            continue;
        }
        QAction* a = current->addAction(QString::fromUtf8(e.text));
        if (e.shortcut)
            a->setShortcut(QKeySequence(QString::fromUtf8(e.shortcut)));
        if (e.id == ID_FILE_MRU_FILE1) {
            m_recentAnchor = a;
            a->setEnabled(false);
            continue;
        }
        m_router->bind(a, e.id);
    }
    if (m_fileMenu)
        connect(m_fileMenu, &QMenu::aboutToShow, this, &CMainFrame::RefreshRecentFileMenu);
    m_router->updateAll();
}

QMenu* CMainFrame::menuNamed(const QString& title) const
{
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

void CMainFrame::RefreshRecentFileMenu()
{
    if (!m_fileMenu || !m_recentAnchor)
        return;
    for (QAction* a : m_recentActions) {
        m_fileMenu->removeAction(a);
        a->deleteLater();
    }
    m_recentActions.clear();
    KesWinApp* app = KesWinApp::instance();
    const QStringList files = app ? app->recentFiles() : QStringList();
    m_recentAnchor->setVisible(files.isEmpty());
    for (int i = 0; i < files.size(); ++i) {
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]), m_fileMenu);
        m_fileMenu->insertAction(m_recentAnchor, a);
        connect(a, &QAction::triggered, this, [this, i] { m_router->execute(ID_FILE_MRU_FILE1 + i); });
        m_recentActions.append(a);
    }
}

QMdiSubWindow* CMainFrame::AddChildFrame(QWidget* child)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(child);
    if (sub)
        m_mdi->addSubWindow(sub);
    else
        sub = m_mdi->addSubWindow(child);
    return sub;
}

View* CMainFrame::activeView() const
{
    QMdiSubWindow* sub = m_mdi->activeSubWindow();
    if (!sub)
        return nullptr;
    if (auto* target = dynamic_cast<View*>(sub->widget()))
        return target;
    return nullptr;
}

CommandTarget* CMainFrame::activeChildFrame() const { return dynamic_cast<CommandTarget*>(m_mdi->activeSubWindow()); }

void CMainFrame::BuildObjectPalette(bool saveAndRestoreBarState)
{
    Q_UNUSED(saveAndRestoreBarState)
    ++m_paletteBuilds;
}

bool CMainFrame::event(QEvent* e)
{
    if (e->type() == CWndSplash::SplashGoneEvent) {
        if (auto* app = CEditorApp::instance())
            app->DeferredStartup();
        return true;
    }
    return QMainWindow::event(e);
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    auto* app = CEditorApp::instance();
    if (app && !app->SaveAndCloseAll()) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}
