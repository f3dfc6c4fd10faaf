#include "shell/forms/MainWindow.h"

#include "shell/forms/PasswordChangeDialog.h"
#include "shell/forms/SplashWindow.h"
#include "shell/forms/ToolbarPage.h"
#include "shell/forms/ToolbarTiles.h"

#include "platform/db/DbError.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/FormColours.h"
#include "platform/ui/FormRegistry.h"
#include "platform/install/Installation.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/GlyphButton.h"
#include "platform/ui/ThemeIcon.h"
#include "schema/ChangesDocument.h"
#include "platform/ui/HeadingFont.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <QUrl>
#include <QVBoxLayout>

namespace kv::shell {

const QString MainWindow::kClassName = QStringLiteral("TFACFMENU");
namespace {

const QColor Red(255, 0, 0);
// The side of the pictures of the window's own buttons.
constexpr int OwnIcon = 24;
// What a desktop takes of a window's height besides the 30 pixels the
// window leaves free under it: its title bar and frame.
constexpr int WindowFrame = 34;

void paint(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The pictures of the window's own buttons, by their names in the
// desktop's icon theme; the tiles' pictures are their units'.
const QHash<QString, QString>& ownIcons()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("BotPassord"), QStringLiteral("system-lock-screen")},
        {QStringLiteral("BotBusca"), QStringLiteral("system-software-update")},
        {QStringLiteral("BotPdf"), QStringLiteral("help-browser")},
    };
    return names;
}

// A picture of the icon theme, with the badge (when given) over its lower
// right.
QImage buttonPicture(const QString& iconName, const QString& badgeName, int size)
{
    const QIcon icon = ui::themeIcon(iconName);
    if (icon.isNull())
        return {};
    const QIcon badge = badgeName.isEmpty() ? QIcon() : ui::themeIcon(badgeName);
    if (badge.isNull())
        return icon.pixmap(size, size).toImage();
    // The sheet a little smaller, so that the badge stands out of its
    // corner: its outline is its own even greyed out.
    QImage picture(size, size, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const int sheet = size * 4 / 5;
    painter.drawPixmap(0, 0, icon.pixmap(sheet, sheet));
    const int side = size / 2;
    painter.drawPixmap(size - side, size - side, badge.pixmap(side, side));
    painter.end();
    return picture;
}

enum class Picture { Now, WhenShown };

ui::GlyphButton* glyphButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent,
                             const QString& icon, int iconSize = 24, ui::GlyphLayout layout = ui::GlyphLayout::GlyphTop,
                             Picture when = Picture::Now)
{
    auto* button = new ui::GlyphButton(caption, parent);
    button->setObjectName(name);
    button->SetHint(hint);
    button->SetLayout(layout);
    if (when == Picture::WhenShown) {
        // A clear picture of the same size keeps the tile's size until the
        // page's pictures are drawn.
        QImage blank(iconSize, iconSize, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        button->SetGlyph(blank);
        return button;
    }
    const QImage picture = buttonPicture(icon, {}, iconSize);
    if (!picture.isNull())
        button->SetGlyph(picture);
    return button;
}

// The entries of the shell's own menu, which the window handles itself.
const QStringList& ownEntries()
{
    static const QStringList entries{QStringLiteral("GERALPDF"), QStringLiteral("GERALSAIR")};
    return entries;
}

// The functions whose form this program has: an entry stays disabled until
// the form it opens is built.
bool available(const FormOpening& opening, const ui::FormRegistry& forms)
{
    return !opening.form.isEmpty() && forms.contains(opening.form);
}

// The help file of a folder, its name matched without regard to case.
QString helpFileIn(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files))
        if (name.compare(schema::ChangesDocument::fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

} // namespace

MainWindow::MainWindow(Session& session, GeneralCredentials credentials, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_credentials(std::move(credentials)),
      m_versionView(session.state(), this)
{
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Vuvovizaze ri Zivavavari"));
    paint(this, ui::formColour());
    m_session.setVersionUpdateView(&m_versionView);

    buildMenus();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    // The panels first: the tiles take the height they leave.
    QWidget* panels = buildStatusPanels();
    buildToolbar(panels->sizeHint().height());
    layout->addWidget(NB, 1);
    layout->addWidget(panels);
    // Tab goes from the pages to the calendar, as they stand on the window.
    QWidget::setTabOrder(NB, Edit_Data);
    setCentralWidget(central);
    // Shown at once as the login leaves it: a login that waits (for a
    // database another workstation holds) never shows a window that is
    // still to grow.
    takeScreenBounds();

    // The window's own entries: the changes document and the way out.
    if (QAction* changes = m_items.value(QStringLiteral("GERALPDF")))
        connect(changes, &QAction::triggered, this, &MainWindow::openChangesDocument);
    if (QAction* exit = m_items.value(QStringLiteral("GERALSAIR")))
        connect(exit, &QAction::triggered, this, &QWidget::close);
    // Until the login decides, no function is enabled: the user's rights
    // are not known yet.
    applyMenuRights(nullptr);
}

MainWindow::~MainWindow() = default;

void MainWindow::addFunction(QMenu* menu, const MenuFunction& function)
{
    QAction* action = menu->addAction(function.caption);
    action->setObjectName(function.item);
    m_items.insert(function.item, action);
    connect(action, &QAction::triggered, this, [this, item = function.item] { openFunction(item); });
    if (function.separatorAfter)
        menu->addSeparator();
}

void MainWindow::buildMenus()
{
    for (const MainMenu::Menu& m : MainMenu::menus()) {
        QMenu* menu = menuBar()->addMenu(m.title);
        for (const MenuFunction& f : m.functions)
            addFunction(menu, f);
        if (!m.submenu.isEmpty()) {
            QMenu* sub = menu->addMenu(m.submenu);
            for (const MenuFunction& f : m.submenuFunctions)
                addFunction(sub, f);
            if (m.separatorAfterSubmenu)
                menu->addSeparator();
            for (const MenuFunction& f : m.afterSubmenu)
                addFunction(menu, f);
        }
    }
}

void MainWindow::buildToolbar(int panelsHeight)
{
    NB = new QTabWidget(this);
    NB->setObjectName(QStringLiteral("NB"));
    QMap<QString, ToolbarPage*> pages;
    for (const QString& page : MainMenu::pages()) {
        auto* widget = new ToolbarPage(page, PageBackdrop(MainMenu::drawingOf(page)), NB);
        const int index = NB->addTab(widget, page);
        pages.insert(page, widget);
        // Drawing a theme picture parses its file: the start draws only the
        // shown page's, each other page's when it is first turned to.
        connect(widget, &ToolbarPage::firstShown, this, [this, index] { drawPagePictures(index); });
    }
    // The toolbar's functions, page by page, in the menus' order.
    QMap<QString, QList<const MenuFunction*>> functions;
    for (const MainMenu::Menu& m : MainMenu::menus())
        for (const MenuFunction* f : m.allFunctions())
            if (!f->button.isEmpty())
                functions[f->page] << f;
    auto captionOf = [](const MenuFunction& f) {
        return f.hint.isEmpty() ? f.caption.mid(f.caption.indexOf(QLatin1Char('-')) + 1).trimmed() : f.hint;
    };

    // One size for every tile of every page, as large as the screen lets the
    // fullest page be: the pages read alike as they turn, and a page of
    // fifteen fills the window's width rather than a corner of it.
    QSize caption;
    qsizetype mostTiles = 1;
    for (const QList<const MenuFunction*>& page : functions) {
        mostTiles = std::max(mostTiles, page.size());
        for (const MenuFunction* f : page)
            caption = caption.expandedTo(ui::captionSize(*NB, captionOf(*f)));
    }
    const QScreen* desktop = QGuiApplication::primaryScreen();
    const QRect screenArea = desktop ? desktop->availableGeometry() : QRect(0, 0, 1366, 768);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2;
    // What the page leaves its tiles: the window less its frame, the menu,
    // the tabs, the panels, the heading and the layouts' margins.
    const QSize room(screenArea.width() - 8 - 4 * margin - frame,
                     screenArea.height() - 30 - WindowFrame - menuBar()->sizeHint().height() - panelsHeight
                         - NB->tabBar()->sizeHint().height() - pages.first()->heading()->sizeHint().height()
                         - 4 * margin - 3 * spacing - frame);
    const ToolbarTiles fitted = ToolbarTiles::fit(room, caption, int(mostTiles));
    m_tileIcon = fitted.icon;

    QSize tile = fitted.tile;
    QList<ui::GlyphButton*> made;
    for (auto page = functions.cbegin(); page != functions.cend(); ++page) {
        ToolbarPage* widget = pages.value(page.key());
        const int index = static_cast<int>(MainMenu::pages().indexOf(page.key()));
        for (const MenuFunction* f : page.value()) {
            auto* button = glyphButton(f->button, captionOf(*f), f->hint, widget, f->icon, m_tileIcon,
                                       ui::GlyphLayout::GlyphTop, Picture::WhenShown);
            tile = tile.expandedTo(button->sizeHint());
            widget->addTile(button, fitted.perRow);
            made << button;
            m_undrawnTiles[index] << UndrawnTile{button, f->icon, f->badge};
            m_buttons.insert(f->button, button);
            connect(button, &ui::GlyphButton::clicked, this, [this, item = f->item] { openFunction(item); });
        }
    }
    for (ui::GlyphButton* button : made)
        button->setFixedSize(tile);
    NB->setCurrentIndex(static_cast<int>(MainMenu::pages().indexOf(MainMenu::startPage())));
    drawPagePictures(NB->currentIndex());
}

void MainWindow::drawPagePictures(int page)
{
    for (const UndrawnTile& tile : m_undrawnTiles.take(page)) {
        const QImage picture = buttonPicture(tile.icon, tile.badge, m_tileIcon);
        if (!picture.isNull())
            tile.button->SetGlyph(picture);
    }
}

QWidget* MainWindow::buildStatusPanels()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);

    // Who works where, in which company: read as values, the company first.
    auto* panel1 = new QWidget(bar);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QGridLayout(panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    Edit_EmpNom = new QLineEdit(panel1);
    Edit_EmpNom->setObjectName(QStringLiteral("Edit_EmpNom"));
    Edit_EmpNom->setFocusPolicy(Qt::NoFocus);
    kv::ui::makeHeading(Edit_EmpNom, 1.2);
    ui::setFieldWidth(Edit_EmpNom, 40); // EMPNOM's size
    ui::setValueBox(Edit_EmpNom);
    Label_Computador = new QLabel(panel1);
    Label_Computador->setObjectName(QStringLiteral("Label_Computador"));
    ui::setValueBox(Label_Computador);
    Label_Computador->setMinimumWidth(Label_Computador->fontMetrics().averageCharWidth() * 30 + 8); // WComputador's

    // Hidden until the login shows them, and the two of the updates only to a
    // user who may update: each picture is drawn when its button first shows.
    const auto ownButton = [panel1](const QString& name, const QString& caption, const QString& hint) {
        return glyphButton(name, caption, hint, panel1, ownIcons().value(name), OwnIcon, ui::GlyphLayout::GlyphLeft,
                           Picture::WhenShown);
    };
    BotPassord = ownButton(QStringLiteral("BotPassord"), {}, QStringLiteral("Alterar Palavra Passe"));
    BotBusca =
        ownButton(QStringLiteral("BotBusca"), QStringLiteral("Actualizar"), QStringLiteral("Procurar actualizações"));
    BotPdf = ownButton(QStringLiteral("BotPdf"), QStringLiteral("Inform, Pdf"),
                       QStringLiteral("Informação s/ últimas alterações"));
    connect(BotPassord, &ui::GlyphButton::clicked, this, &MainWindow::changeUserPassword);
    connect(BotBusca, &ui::GlyphButton::clicked, this, [this] { m_session.checkForUpdates(); });
    connect(BotPdf, &ui::GlyphButton::clicked, this, &MainWindow::openChangesDocument);
    m_buttons.insert(QStringLiteral("BotPdf"), BotPdf);

    auto caption = [panel1](const char* text) { return new QLabel(QString::fromUtf8(text), panel1); };
    p1->addWidget(caption("Empresa : "), 0, 0);
    p1->addWidget(Edit_EmpNom, 0, 1, 1, 3, Qt::AlignLeft);
    p1->addWidget(caption("Posto : "), 1, 0);
    p1->addWidget(Label_Computador, 1, 1, 1, 3, Qt::AlignLeft);
    p1->addWidget(caption("Utilizador : "), 2, 0);
    // The user's own button and the program's two, one row of one kind.
    p1->addWidget(BotPassord, 2, 1);
    p1->addWidget(BotBusca, 2, 2);
    p1->addWidget(BotPdf, 2, 3);
    p1->setColumnStretch(4, 1);
    // Until the login ends: what the window waits for, under the user's
    // button and the ones the login may give, which wait for it too.
    Label_Sessao = new QLabel(QStringLiteral("A iniciar a sessão: aguarde, por favor."), panel1);
    Label_Sessao->setObjectName(QStringLiteral("Label_Sessao"));
    kv::ui::makeHeading(Label_Sessao, 1.2);
    p1->addWidget(Label_Sessao, 3, 0, 1, 5, Qt::AlignLeft | Qt::AlignVCenter);
    for (ui::GlyphButton* button : {BotPassord, BotBusca, BotPdf})
        button->hide();

    auto* panel6 = new QWidget(panel1);
    panel6->setObjectName(QStringLiteral("Panel6"));
    auto* p6 = new QHBoxLayout(panel6);
    p6->setContentsMargins(0, 0, 0, 0);
    p6->addWidget(new QLabel(QStringLiteral("Consulte a nossa página : "), panel6));
    auto* Label10 = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(makerWebAddress()), panel6);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setCursor(Qt::PointingHandCursor);
    Label10->setOpenExternalLinks(true);
    p6->addWidget(Label10);
    p6->addStretch();
    p1->setRowStretch(3, 1);
    p1->addWidget(panel6, 4, 0, 1, 5);

    PanelData = new QWidget(bar);
    PanelData->setObjectName(QStringLiteral("PanelData"));
    paint(PanelData, ui::formColour());
    auto* pd = new QVBoxLayout(PanelData);
    pd->setContentsMargins(4, 4, 4, 4);
    Edit_Data = new QCalendarWidget(PanelData);
    Edit_Data->setObjectName(QStringLiteral("Edit_Data"));
    Edit_Data->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    ui::setUpMonthCalendar(*Edit_Data);
    pd->addWidget(Edit_Data);
    PanelData->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    layout->addWidget(panel1, 1);
    layout->addWidget(PanelData);
    return bar;
}

bool MainWindow::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && !m_activating && !m_ended) {
        m_activating = true;
        setUpOnActivation();
        if (!m_loginWhenDrawn)
            endActivation();
    } else if (event->type() == QEvent::Paint && std::exchange(m_loginWhenDrawn, false)) {
        // Nothing is drawn while the login runs, which may wait seconds for a
        // database another workstation holds: it starts once the window has
        // been drawn whole, after this paint.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const bool loggedIn = logIn();
                Label_Sessao->hide();
                if (!loggedIn) {
                    m_stopped = true;
                    endProgram();
                }
                endActivation();
            },
            Qt::QueuedConnection);
    }
    return handled;
}

void MainWindow::endActivation()
{
    m_activating = false;
    if (std::exchange(m_closeAfterActivation, false))
        endProgram();
}

void MainWindow::takeScreenBounds()
{
    if (const QScreen* s = screen()) {
        // The window with its frame at the top left, as wide as the screen
        // and 30 pixels short of its height.
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        setGeometry(s->geometry().x() + frame.left(), s->geometry().y() + frame.top(),
                    s->geometry().width() - frame.left() - frame.right(),
                    s->geometry().height() - 30 - frame.top() - frame.bottom());
    }
}

void MainWindow::setUpOnActivation()
{
    takeScreenBounds();
    const Activation activation = m_session.activate();
    if (activation == Activation::Stop) {
        m_stopped = true;
        endProgram();
        return;
    }
    Label_Computador->setText(m_session.state().WComputador);
    if (activation != Activation::Login)
        return;
    // The window may not be on the screen yet (a display activates it
    // before it shows it): the login waits for its first paint.
    m_loginWhenDrawn = true;
    update();
}

bool MainWindow::logIn()
{
    const LoginResult result = m_session.login(m_credentials);
    if (!result.loggedIn)
        return false;
    m_loggedIn = true;
    const LoginState& state = m_session.state();
    Edit_EmpNom->setText(m_session.dataModules()
                             .dataset(QStringLiteral("DTEMPRESAS.PARAMTMP"))
                             .value(QStringLiteral("EMPNOM"))
                             .toString());
    applyMenuRights(&result.menu);
    BotPassord->SetCaption(state.WUtil);
    showOwnButton(BotPassord, true);
    ui::markWorkingDate(*Edit_Data, state.WData);
    paintDatePanel(result.dateOutsideCurrentYear);
    showUpdateButtons(result.updateButtonsVisible);
    return true;
}

void MainWindow::paintDatePanel(bool outsideCurrentYear)
{
    paint(PanelData, outsideCurrentYear ? Red : ui::formColour());
}

void MainWindow::showUpdateButtons(bool buttonsVisible)
{
    showOwnButton(BotBusca, buttonsVisible);
    showOwnButton(BotPdf, buttonsVisible);
}

void MainWindow::showOwnButton(ui::GlyphButton* button, bool visible)
{
    if (visible && !m_ownPicturesDrawn.contains(button)) {
        const QImage picture = buttonPicture(ownIcons().value(button->objectName()), {}, OwnIcon);
        if (!picture.isNull())
            button->SetGlyph(picture);
        m_ownPicturesDrawn.insert(button);
    }
    button->setVisible(visible);
}

void MainWindow::applyMenuRights(const MenuRights* rights)
{
    const LoginState& state = m_session.state();
    for (const MainMenu::Menu& m : MainMenu::menus())
        for (const MenuFunction* f : m.allFunctions()) {
            if (ownEntries().contains(f->item))
                continue; // never disabled
            const bool built = rights && available(MainMenu::opening(f->item, state), m_forms);
            m_items.value(f->item)->setEnabled(built && rights->isEnabled(f->item));
            if (ui::GlyphButton* button = m_buttons.value(f->button))
                button->setEnabled(built && rights->isEnabled(f->button));
        }
}

void MainWindow::openFunction(const QString& item)
{
    const FormOpening opening = MainMenu::opening(item, m_session.state());
    if (!available(opening, m_forms))
        return;
    std::unique_ptr<QDialog> form(m_forms.create(opening.form, this));
    form->exec();
}

void MainWindow::changeUserPassword()
{
    PasswordChangeDialog ALTERFPASS(this);
    ALTERFPASS.exec();
    if (ALTERFPASS.outcome() != PasswordChangeDialog::Confirmed)
        return;
    try {
        m_session.changePassword(ALTERFPASS.newPassword());
    } catch (const db::DbError& error) {
        ui::messages().fail(error.fullText());
    }
}

void MainWindow::openChangesDocument()
{
    // The installation's own copy first, else the shared folder of the network.
    const install::Installation& installation = m_session.installation();
    const QString shared = installation.mapWindowsPath(QStringLiteral("X:\\Programas\\Pdf"));
    QString file = helpFileIn(installation.pdfFolder());
    if (file.isEmpty())
        file = helpFileIn(shared);
    if (file.isEmpty()) {
        // Nothing to open is said, never left without a word.
        QString folders = QDir::toNativeSeparators(installation.pdfFolder());
        if (!shared.isEmpty() && QDir::cleanPath(shared) != QDir::cleanPath(installation.pdfFolder()))
            folders += QStringLiteral(" nem na pasta ") + QDir::toNativeSeparators(shared);
        ui::messages().fail(QStringLiteral("Não existe o documento das últimas alterações, %1, na pasta %2.")
                                .arg(schema::ChangesDocument::fileName(), folders));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        ui::messages().fail(QStringLiteral("Não foi possível abrir o documento %1: este computador não tem um "
                                           "programa que mostre documentos PDF.")
                                .arg(QDir::toNativeSeparators(file)));
}

void MainWindow::endProgram()
{
    // Closing from inside the activation would run the shut-down before the
    // activation is over.
    QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The login's update check waits with the events going on: a close then
    // (the user's, or the system's) is done once the login is over, not under
    // it, which would go on in a company already shut down.
    if (m_activating) {
        m_closeAfterActivation = true;
        event->ignore();
        return;
    }
    if (!m_ended) {
        m_ended = true;
        m_session.shutDown();
        Q_EMIT programEnded();
    }
    QMainWindow::closeEvent(event);
}

} // namespace kv::shell
