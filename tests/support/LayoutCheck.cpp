#include "support/LayoutCheck.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/GlyphButton.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QScrollBar>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QFont>
#include <QFontMetrics>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QPieSeries>
#include <QPieSlice>
#include <QGridLayout>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRegion>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace kv::test {

namespace {

QString nameOf(const QWidget* widget)
{
    QString name = widget->objectName();
    if (name.isEmpty()) {
        // Unnamed captions are known by their text.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            name = QStringLiteral("\"%1\"").arg(label->text());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            name = QStringLiteral("\"%1\"").arg(button->text());
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            name = QStringLiteral("\"%1\"").arg(box->title());
        else
            name = QString::fromLatin1(widget->metaObject()->className());
    }
    for (const QWidget* parent = widget->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget()) {
        if (!parent->objectName().isEmpty() && !parent->objectName().startsWith(QLatin1String("qt_"))) {
            name = parent->objectName() + QLatin1Char('/') + name;
            break;
        }
    }
    return name;
}

bool shown(const QWidget* widget) { return widget->isVisible() && !widget->size().isEmpty(); }

// The part of a widget that lies inside a scroller's content may be scrolled
// out of sight: that is not a fault of the window.
bool insideScroller(const QWidget* widget)
{
    for (const QWidget* parent = widget->parentWidget(); parent && !parent->isWindow(); parent = parent->parentWidget())
        if (qobject_cast<const QScrollArea*>(parent))
            return true;
    return false;
}

// Widgets that are parts of a compound control (the edit of a combo, the
// buttons of a calendar, the scroll buttons of a tab bar) are that
// control's business.
bool partOfControl(const QWidget* widget)
{
    for (const QWidget* parent = widget->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget()) {
        if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)
            || qobject_cast<const QCalendarWidget*>(parent) || qobject_cast<const QTabBar*>(parent)
            || qobject_cast<const QScrollBar*>(parent) || qobject_cast<const QHeaderView*>(parent)
            || (qobject_cast<const QAbstractScrollArea*>(parent) && !qobject_cast<const QScrollArea*>(parent)))
            return true;
    }
    return false;
}

void checkTexts(QWidget* window, QStringList& faults)
{
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!shown(widget) || partOfControl(widget))
            continue;
        const QSize room = widget->size();
        QSize needed;
        QString kind;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A label that gives way by design (the status bar's hints) is not measured.
            if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull()
                || label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
                continue;
            needed = label->minimumSizeHint();
            kind = QStringLiteral("legenda");
        } else if (auto* glyph = qobject_cast<kv::ui::GlyphButton*>(widget)) {
            needed = glyph->sizeHint();
            kind = QStringLiteral("botão");
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty())
                continue;
            needed = button->sizeHint();
            kind = QStringLiteral("botão");
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            if (box->title().isEmpty())
                continue;
            needed = QSize(box->fontMetrics().horizontalAdvance(box->title()) + 16, 0);
            kind = QStringLiteral("moldura");
        } else if (auto* bar = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < bar->count(); ++i) {
                // A tab the form hides is not shown, so not cut.
                if (!bar->isTabVisible(i))
                    continue;
                const int text = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
                const QRect tab = bar->tabRect(i);
                if (tab.width() < text || tab.right() >= bar->width())
                    faults << QStringLiteral("%1: separador \"%2\" cortado (%3 px para %4 px de texto)")
                                  .arg(nameOf(bar), bar->tabText(i))
                                  .arg(std::min(tab.width(), bar->width() - tab.left()))
                                  .arg(text);
            }
            continue;
        } else if (auto* tools = qobject_cast<QToolBar*>(widget)) {
            // Entries that do not fit go behind the bar's extension button.
            for (QToolButton* more : tools->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
                if (more->isVisible())
                    faults << QStringLiteral("%1: entradas escondidas (%2 px para %3 px)")
                                  .arg(nameOf(tools))
                                  .arg(tools->width())
                                  .arg(tools->sizeHint().width());
            continue;
        } else if (auto* table = qobject_cast<QTableView*>(widget)) {
            QHeaderView* header = table->horizontalHeader();
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const QString title = table->model()->headerData(i, Qt::Horizontal).toString();
                const int text = header->fontMetrics().horizontalAdvance(title);
                if (header->sectionSize(i) < text)
                    faults << QStringLiteral("%1: título \"%2\" cortado (%3 px para %4 px de texto)")
                                  .arg(nameOf(table), title)
                                  .arg(header->sectionSize(i))
                                  .arg(text);
            }
            continue;
        } else {
            continue;
        }
        if (room.width() < needed.width() || (needed.height() > 0 && room.height() < needed.height()))
            faults << QStringLiteral("%1: %2 cortado(a) (%3x%4 px para %5x%6 px)")
                          .arg(nameOf(widget), kind)
                          .arg(room.width())
                          .arg(room.height())
                          .arg(needed.width())
                          .arg(needed.height());
    }
}

void checkEdits(QWidget* window, QStringList& faults)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (!shown(edit) || partOfControl(edit))
            continue;
        // A field is as wide as its value: without a declared width it takes
        // whatever its layout gives it, stretched across the form or Qt's
        // default, which fits no value in particular.
        const int declared = kv::ui::declaredFieldWidth(edit);
        if (declared == 0)
            faults << QStringLiteral("%1: campo sem largura declarada (%2 px)").arg(nameOf(edit)).arg(edit->width());
        else if (edit->width() < declared)
            faults << QStringLiteral("%1: campo com %2 px, mais estreito do que os seus %3 px")
                          .arg(nameOf(edit))
                          .arg(edit->width())
                          .arg(declared);
        else if (edit->width() > declared)
            faults << QStringLiteral("%1: campo esticado para %2 px, mais largo do que os seus %3 px")
                          .arg(nameOf(edit))
                          .arg(edit->width())
                          .arg(declared);
    }
}

// A scroller that lays its content out as part of the window (a form's
// body) is there for a smaller screen than the program serves: where it
// needs its scroll bars, fields hide behind them. A scroller showing a
// document at its own size (a report preview) scrolls by design.
void checkScrollers(QWidget* window, QStringList& faults)
{
    for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
        if (!shown(area) || !area->widgetResizable() || !area->widget() || partOfControl(area))
            continue;
        const QScrollBar* across = area->horizontalScrollBar();
        const QScrollBar* down = area->verticalScrollBar();
        if (across->maximum() > across->minimum() || down->maximum() > down->minimum())
            faults << QStringLiteral("%1: precisa de barras de deslocamento (%2x%3 px de conteúdo em %4x%5 px)")
                          .arg(nameOf(area))
                          .arg(area->widget()->minimumSizeHint().width())
                          .arg(area->widget()->minimumSizeHint().height())
                          .arg(area->viewport()->width())
                          .arg(area->viewport()->height());
    }
}

void checkOverlaps(QWidget* window, QStringList& faults)
{
    QList<QWidget*> containers = window->findChildren<QWidget*>();
    containers.prepend(window);
    for (QWidget* container : containers) {
        if (!container->layout() || !container->isVisible() || partOfControl(container))
            continue;
        QList<QWidget*> children;
        for (QObject* child : container->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && !widget->isWindow() && shown(widget))
                children << widget;
        }
        for (int i = 0; i < children.size(); ++i)
            for (int j = i + 1; j < children.size(); ++j)
                if (children[i]->geometry().intersects(children[j]->geometry()))
                    faults << QStringLiteral("%1 e %2 sobrepõem-se").arg(nameOf(children[i]), nameOf(children[j]));
    }
}

void checkButtons(QWidget* window, QStringList& faults)
{
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<kv::ui::GlyphButton*>(widget))
            continue;
        if (!shown(widget) || partOfControl(widget) || insideScroller(widget))
            continue;
        const QRect placed(widget->mapTo(window, QPoint(0, 0)), widget->size());
        if (!window->rect().contains(placed))
            faults << QStringLiteral("%1: botão fora da janela (%2,%3 %4x%5 numa janela de %6x%7)")
                          .arg(nameOf(widget))
                          .arg(placed.x())
                          .arg(placed.y())
                          .arg(placed.width())
                          .arg(placed.height())
                          .arg(window->width())
                          .arg(window->height());
    }
}

// A grid whose columns' titles and demo values all fit its width shows
// every value whole and no column past its right edge: a cut value or a
// column to scroll to beside the grid's own unused width is a fault. So is a
// cut value in a window that opened narrower than the desktop leaves it,
// where that width would have made room for every value. A grid too narrow
// for all of them in a window as wide as the desktop allows may cut and
// scroll.
void checkGridCells(QWidget* window, QStringList& faults)
{
    constexpr int MeasuredRows = 500;
    for (QTableView* table : window->findChildren<QTableView*>()) {
        if (!shown(table) || partOfControl(table) || !table->model())
            continue;
        const QAbstractItemModel* model = table->model();
        const QHeaderView* header = table->horizontalHeader();
        const QFontMetrics metrics(table->font());
        // As the item delegate lays a cell's text out: a focus margin and a
        // pixel each side, the column line, and the text's fractional width,
        // which the delegate elides by.
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        const int line = (table->showGrid() ? 1 : 0) + 3;
        struct Widest {
            int column;
            int width;
            QString text;
        };
        std::vector<Widest> widest;
        int needed = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            Widest cell{column, 0, {}};
            const int rows = std::min(model->rowCount(), MeasuredRows);
            for (int row = 0; row < rows; ++row) {
                const QString text = model->data(model->index(row, column), Qt::DisplayRole).toString();
                const int width = text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + 2 * margin + line;
                if (width > cell.width)
                    cell = {column, width, text};
            }
            needed += std::max(cell.width, header->sectionSizeHint(column));
            widest.push_back(cell);
        }
        const int room = table->viewport()->width();
        const int unused = window->screen()
                               ? std::max(0, usableArea(window->screen()->geometry().size()).width() - window->width())
                               : 0;
        if (needed > room + unused)
            continue;
        for (const Widest& cell : widest) {
            const QString title = model->headerData(cell.column, Qt::Horizontal).toString();
            const int left = header->sectionViewportPosition(cell.column);
            const int width = header->sectionSize(cell.column);
            if (width < cell.width)
                faults << QStringLiteral("%1: valor \"%2\" da coluna \"%3\" cortado (%4 px para %5 px; a grelha tem "
                                         "%6 px para %7 px%8)")
                              .arg(nameOf(table), cell.text, title)
                              .arg(width)
                              .arg(cell.width)
                              .arg(room)
                              .arg(needed)
                              .arg(
                                  needed > room
                                      ? QStringLiteral(" e a janela abriu %1 px mais estreita do que podia").arg(unused)
                                      : QString());
            if (needed <= room && (left < 0 || left + width > room))
                faults << QStringLiteral("%1: coluna \"%2\" fora da área visível (%3 a %4 px numa grelha de %5 px)")
                              .arg(nameOf(table), title)
                              .arg(left)
                              .arg(left + width)
                              .arg(room);
        }
    }
}

// A grid with lines to scroll to over a blank band of its window, several
// lines high, that it could have shown them in: the grid was held to fewer
// lines than the window has room for.
void checkGridBands(QWidget* window, QStringList& faults)
{
    constexpr int BlankLines = 3;
    for (QTableView* table : window->findChildren<QTableView*>()) {
        if (!shown(table) || partOfControl(table) || !table->model())
            continue;
        const QScrollBar* down = table->verticalScrollBar();
        if (down->maximum() <= down->minimum())
            continue;
        const QRect grid(table->mapTo(window, QPoint(0, 0)), table->size());
        int below = window->height();
        for (QWidget* other : window->findChildren<QWidget*>()) {
            if (other == table || !shown(other) || table->isAncestorOf(other) || other->isAncestorOf(table))
                continue;
            const QRect placed(other->mapTo(window, QPoint(0, 0)), other->size());
            if (placed.top() > grid.bottom() && placed.left() <= grid.right() && placed.right() >= grid.left())
                below = std::min(below, placed.top());
        }
        const int blank = below - grid.bottom() - 1;
        const int line = table->verticalHeader()->defaultSectionSize();
        if (blank >= BlankLines * line)
            faults << QStringLiteral("%1: faixa vazia de %2 px sob a grelha, que tem linhas por mostrar")
                          .arg(nameOf(table))
                          .arg(blank);
    }
}

// A value longer than its field is shown from its start, as it is read: a
// field that shows the end of its value hides the beginning. The field being
// typed into is the user's business.
void checkFieldValues(QWidget* window, QStringList& faults)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (!shown(edit) || partOfControl(edit) || edit->hasFocus() || edit->text().isEmpty()
            || edit->echoMode() != QLineEdit::Normal)
            continue;
        // Unscrolled, the cursor stands at least as far in as the text
        // before it is wide (the frame and margin come on top); a scrolled
        // field shows it further left by what it scrolled.
        const QString before = edit->text().left(edit->cursorPosition());
        const int unscrolled = edit->fontMetrics().horizontalAdvance(before);
        const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        if (cursor.left() + 4 < unscrolled)
            faults << QStringLiteral("%1: valor \"%2\" mostrado pelo fim").arg(nameOf(edit), edit->text());
    }
}

// A value whose last letter reaches the right border of its field reads as
// cut, even when nothing of it is lost: the "ZZZZ..." of a to-limit, a code
// of capitals as long as its column, in a field of as many average
// characters. A field draws its text inside its frame, its text margins and
// a margin of 2 pixels each side of its own, which a value that fits leaves
// free as on the left. A value longer than the field is meant for (more
// characters than it has room for) scrolls by design and is not measured.
void checkFieldRoom(QWidget* window, QStringList& faults)
{
    constexpr int InnerMargin = 2;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        const QString value = edit->displayText();
        if (!shown(edit) || partOfControl(edit) || value.isEmpty() || edit->echoMode() != QLineEdit::Normal)
            continue;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        option.features = QStyleOptionFrame::None;
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        const QMargins margins = edit->textMargins();
        const int line = contents.width() - margins.left() - margins.right() - 2 * InnerMargin;
        const QFontMetrics metrics = edit->fontMetrics();
        // As a field's width counts a character: an average one, or a digit.
        const int character = std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
        const int text = metrics.horizontalAdvance(value);
        if (text > line && value.size() * character <= line)
            faults << QStringLiteral("%1: valor \"%2\" encostado à margem direita do campo (%3 px de texto em %4 px)")
                          .arg(nameOf(edit), value)
                          .arg(text)
                          .arg(line);
    }
}

// Figures of one kind read alike down a grid's column: a rate "1" beside
// "0,94", a quantity "2.000" beside "1.500,00" tell of two kinds where
// there is one. Whole numbers alone (codes, counts) and columns of mixed
// kinds' text (dates, names) are not looked at.
void checkGridDecimals(QWidget* window, QStringList& faults)
{
    static const QRegularExpression figure(QStringLiteral("^-?\\d{1,3}(?:\\.\\d{3})*(?:,(\\d+))?(?: €| %|%)?$"));
    constexpr int MeasuredRows = 500;
    for (QTableView* table : window->findChildren<QTableView*>()) {
        if (!shown(table) || partOfControl(table) || !table->model())
            continue;
        const QAbstractItemModel* model = table->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (table->horizontalHeader()->isSectionHidden(column))
                continue;
            std::map<qsizetype, QString> decimals; // count -> an example
            const int rows = std::min(model->rowCount(), MeasuredRows);
            for (int row = 0; row < rows; ++row) {
                const QString text = model->data(model->index(row, column), Qt::DisplayRole).toString().trimmed();
                if (text.isEmpty())
                    continue;
                const QRegularExpressionMatch m = figure.match(text);
                if (!m.hasMatch()) {
                    decimals.clear();
                    break;
                }
                decimals.emplace(m.captured(1).size(), text);
            }
            if (decimals.size() > 1) {
                QStringList examples;
                for (const auto& [count, text] : decimals)
                    examples << text;
                faults << QStringLiteral("%1: coluna \"%2\" com casas decimais diferentes (%3)")
                              .arg(nameOf(table), model->headerData(column, Qt::Horizontal).toString(),
                                   examples.join(QStringLiteral(" / ")));
            }
        }
    }
}

// The figures of a form laid out in columns of fields read alike down each
// column, as a grid's do: a setup time "0" over "0,75" over "1,25" tells of
// two kinds where there is one. The edits and value boxes of one column of
// a grid layout are looked at, the figures of one unit together (a row of
// euros under a row of percentages is another kind); a whole number is
// looked at only in a field bound to a fractional column ("0" as a setup
// time), elsewhere it is a code or a count; a column holding a text is not
// a column of figures.
void checkFieldColumnDecimals(QWidget* window, QStringList& faults)
{
    static const QRegularExpression figure(QStringLiteral("^-?\\d{1,3}(?:\\.\\d{3})*(?:,(\\d+))?( €| ?%)?$"));
    // The figure a cell shows: its edit or value box, alone or first on the
    // line the cell holds (a field with its unit or side door after it).
    const std::function<const QWidget*(QLayoutItem*)> valueOf = [&valueOf](QLayoutItem* item) -> const QWidget* {
        if (QWidget* widget = item->widget()) {
            const auto* label = qobject_cast<const QLabel*>(widget);
            const bool value =
                qobject_cast<const QLineEdit*>(widget) || (label && label->frameShape() != QFrame::NoFrame);
            return value && shown(widget) && !partOfControl(widget) ? widget : nullptr;
        }
        if (QLayout* line = item->layout())
            for (int i = 0; i < line->count(); ++i)
                if (const QWidget* found = valueOf(line->itemAt(i)))
                    return found;
        return nullptr;
    };
    for (QGridLayout* grid : window->findChildren<QGridLayout*>()) {
        // column -> unit -> decimals -> an example; a column holding a text is no column of figures
        std::map<int, std::map<QString, std::map<qsizetype, QString>>> columns;
        std::set<int> texts;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            const QWidget* value = valueOf(grid->itemAt(i));
            if (!value)
                continue;
            const auto* edit = qobject_cast<const QLineEdit*>(value);
            const QString text = (edit ? edit->text() : static_cast<const QLabel*>(value)->text()).trimmed();
            if (text.isEmpty())
                continue;
            const QRegularExpressionMatch m = figure.match(text);
            if (!m.hasMatch()) {
                texts.insert(column);
                continue;
            }
            // A whole number is a figure of the column where it is one of a
            // column of fractions (a bound field of a fractional column);
            // elsewhere a code or a count, its own kind.
            const auto* bound = qobject_cast<const kv::ui::DbEdit*>(value);
            const bool fractional = bound && bound->dataset() && bound->dataset()->isOpen()
                                    && bound->dataset()->fieldIndex(bound->fieldName()) >= 0
                                    && bound->dataset()->field(bound->fieldName()).type() == kv::db::FieldType::Float;
            if (m.captured(1).isEmpty() && !fractional)
                continue;
            columns[column][m.captured(2).trimmed()].emplace(m.captured(1).size(), text);
        }
        for (const auto& [column, units] : columns) {
            if (texts.count(column) != 0)
                continue;
            for (const auto& [unit, decimals] : units) {
                if (decimals.size() < 2)
                    continue;
                QStringList examples;
                for (const auto& [count, text] : decimals)
                    examples << text;
                faults << QStringLiteral("%1: coluna %2 de campos com casas decimais diferentes (%3)")
                              .arg(nameOf(grid->parentWidget()))
                              .arg(column)
                              .arg(examples.join(QStringLiteral(" / ")));
            }
        }
    }
}

// A field and its grid column show the same figure of the current row
// alike: "2" in the field over "2,00" in the grid tells of two kinds where
// there is one. Only the figure is compared, not the unit a grid writes
// after it ("1.250,50 €" over a field "1.250,50" beside its "€").
void checkFieldsAgainstGrids(QWidget* window, QStringList& faults)
{
    static const QRegularExpression figure(
        QStringLiteral("^(-?(?:\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,\\d+)?)(?: €| %|%)?$"));
    const QList<kv::ui::DbGrid*> grids = window->findChildren<kv::ui::DbGrid*>();
    for (const kv::ui::DbEdit* edit : window->findChildren<kv::ui::DbEdit*>()) {
        if (!shown(edit) || !edit->dataset() || edit->echoMode() != QLineEdit::Normal)
            continue;
        const QRegularExpressionMatch inField = figure.match(edit->text().trimmed());
        if (!inField.hasMatch())
            continue;
        for (const kv::ui::DbGrid* grid : grids) {
            if (!shown(grid) || grid->dataset() != edit->dataset())
                continue;
            const int column = grid->columnOf(edit->fieldName());
            const int row = grid->currentIndex().row();
            if (column < 0 || row < 0)
                continue;
            const QString cell = grid->cellText(row, column).trimmed();
            const QRegularExpressionMatch inGrid = figure.match(cell);
            if (inGrid.hasMatch() && inGrid.captured(1) != inField.captured(1))
                faults << QStringLiteral("%1: valor \"%2\" escrito de outro modo na coluna \"%3\" de %4 (\"%5\")")
                              .arg(nameOf(edit), edit->text().trimmed(),
                                   grid->model()->headerData(column, Qt::Horizontal).toString(), nameOf(grid), cell);
        }
    }
}

// A column of figures headed "0": a quantity the quote was not worked out
// for, shown with its zeros as if it were one.
void checkUnusedColumns(QWidget* window, QStringList& faults)
{
    static const QRegularExpression zero(QStringLiteral("^0(,0+)?$"));
    for (QGridLayout* grid : window->findChildren<QGridLayout*>()) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            QLayoutItem* top = grid->itemAtPosition(0, column);
            QWidget* heading = top ? top->widget() : nullptr;
            if (!heading || !shown(heading))
                continue;
            QString text;
            if (const auto* button = qobject_cast<const QAbstractButton*>(heading))
                text = button->text();
            else if (const auto* glyph = qobject_cast<const kv::ui::GlyphButton*>(heading))
                text = glyph->Caption();
            if (!zero.match(text.trimmed()).hasMatch())
                continue;
            bool values = false;
            for (int row = 1; row < grid->rowCount() && !values; ++row)
                if (QLayoutItem* below = grid->itemAtPosition(row, column); below && below->widget())
                    values = shown(below->widget());
            if (values)
                faults << QStringLiteral("%1: coluna encabeçada por \"%2\" (uma quantidade não usada)")
                              .arg(nameOf(heading), text);
        }
    }
}

// A chart shortens a legend entry or an axis caption it has no room for to
// its first letters and three dots: the reader loses what the slice is. Two
// of its texts drawn on one another (the percentages of small slices side by
// side) read as neither.
void checkCharts(QWidget* window, QStringList& faults)
{
    for (QGraphicsView* view : window->findChildren<QGraphicsView*>()) {
        if (!shown(view) || !view->scene())
            continue;
        std::vector<std::pair<QString, QRectF>> drawn;
        for (QGraphicsItem* item : view->scene()->items()) {
            const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (!text || !text->isVisible())
                continue;
            const QString shownText = text->toPlainText();
            if (shownText.endsWith(QLatin1String("...")) || shownText.endsWith(QChar(0x2026)))
                faults << QStringLiteral("%1: texto \"%2\" do gráfico cortado").arg(nameOf(view), shownText);
            if (shownText.trimmed().isEmpty())
                continue;
            // The text's own margins may touch a neighbour's.
            const double margin = text->document()->documentMargin();
            const QRectF place = text->sceneBoundingRect().adjusted(margin, margin, -margin, -margin);
            for (const auto& [other, otherPlace] : drawn)
                if (place.intersects(otherPlace))
                    faults << QStringLiteral("%1: textos \"%2\" e \"%3\" do gráfico sobrepostos")
                                  .arg(nameOf(view), other, shownText);
            drawn.emplace_back(shownText, place);
        }
        // A slice's percentage the chart has no room for is hidden or cut by
        // it: a figure the reader loses, whatever stands where it would be.
        auto* chartView = qobject_cast<QChartView*>(view);
        if (!chartView || !chartView->chart())
            continue;
        for (QAbstractSeries* series : chartView->chart()->series()) {
            auto* pie = qobject_cast<QPieSeries*>(series);
            if (!pie)
                continue;
            for (const QPieSlice* slice : pie->slices()) {
                // A slice with an area and no percentage of its own has lost it.
                if (slice->value() <= 0)
                    continue;
                const bool whole = slice->isLabelVisible() && !slice->label().isEmpty()
                                   && std::any_of(drawn.begin(), drawn.end(),
                                                  [&](const auto& text) { return text.first == slice->label(); });
                if (!whole)
                    faults << QStringLiteral("%1: percentagem \"%2\" sem lugar no gráfico")
                                  .arg(nameOf(view), slice->label());
            }
        }
    }
}

// A window narrower than its title bar needs: the desktop shortens the
// title, with the program's name it adds, to "Confi... metas". The bar's
// bold letters, its icon and three boxes.
void checkTitle(QWidget* window, QStringList& faults)
{
    if (!window->isWindow() || window->windowTitle().isEmpty())
        return;
    QString title = window->windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !title.contains(program))
        title += QStringLiteral(" \u2014 ") + program;
    QFont bold = QApplication::font();
    bold.setBold(true);
    constexpr int Controls = 4 * 28 + 16;
    const int needed = QFontMetrics(bold).horizontalAdvance(title) + Controls;
    const QScreen* screen = window->screen();
    const int widest = screen ? usableArea(screen->geometry().size()).width() : needed;
    if (window->width() < std::min(needed, widest))
        faults << QStringLiteral("título \"%1\" cortado na barra (%2 px para %3 px)")
                      .arg(title)
                      .arg(window->width())
                      .arg(needed);
}

// A grid or a framed box that scrolls or is cut in a window whose content
// leaves more than half of it blank: the window had the room the grid or
// box was denied.
bool compound(const QWidget* widget)
{
    return (qobject_cast<const QAbstractScrollArea*>(widget) && !qobject_cast<const QScrollArea*>(widget))
           || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QCalendarWidget*>(widget) || qobject_cast<const QTabBar*>(widget);
}

void checkBlankWindow(QWidget* window, QStringList& faults)
{
    QStringList squeezed;
    for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
        if (!shown(area) || partOfControl(area) || qobject_cast<QScrollArea*>(area))
            continue;
        const QScrollBar* across = area->horizontalScrollBar();
        const QScrollBar* down = area->verticalScrollBar();
        if (across->maximum() > across->minimum() || down->maximum() > down->minimum())
            squeezed << QStringLiteral("%1 desloca-se").arg(nameOf(area));
    }
    for (QFrame* box : window->findChildren<QFrame*>()) {
        if (!shown(box) || partOfControl(box) || compound(box) || qobject_cast<QLabel*>(box) || insideScroller(box))
            continue;
        if (!qobject_cast<QGroupBox*>(box) && box->frameShape() == QFrame::NoFrame)
            continue;
        const QSize least = box->minimumSizeHint();
        const QRect placed(box->mapTo(window, QPoint(0, 0)), box->size());
        if (box->width() < least.width() || box->height() < least.height() || !window->rect().contains(placed))
            squeezed << QStringLiteral("%1 cortado(a) (%2x%3 px para %4x%5 px)")
                            .arg(nameOf(box))
                            .arg(box->width())
                            .arg(box->height())
                            .arg(least.width())
                            .arg(least.height());
    }
    squeezed.removeDuplicates();
    if (squeezed.isEmpty())
        return;
    // What the window shows: its controls, each a whole; a holder of others
    // shows only what they show. A notebook is as tall as its tallest page
    // needs: the room under a shorter page is not room the window could give
    // a grid beside the notebook, so the notebook counts whole.
    QRegion shownArea;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!shown(widget) || widget->isWindow() || partOfControl(widget))
            continue;
        bool holder = !compound(widget) && !qobject_cast<QTabWidget*>(widget);
        if (holder) {
            holder = false;
            for (QObject* child : widget->children())
                if (auto* inner = qobject_cast<QWidget*>(child); inner && !inner->isWindow() && shown(inner)) {
                    holder = true;
                    break;
                }
        }
        if (!holder)
            shownArea += QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    }
    shownArea &= window->rect();
    long long covered = 0;
    for (const QRect& part : shownArea)
        covered += static_cast<long long>(part.width()) * part.height();
    const long long whole = static_cast<long long>(window->width()) * window->height();
    if (whole > 0 && 2 * covered < whole)
        faults << QStringLiteral("janela com %1% da área vazia, mas %2")
                      .arg(100 - covered * 100 / whole)
                      .arg(squeezed.join(QStringLiteral("; ")));
}

void checkWindow(QWidget* window, QStringList& faults)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (frame.width() > available.width() || frame.height() > available.height())
        faults << QStringLiteral("janela de %1x%2 maior do que o ecrã de %3x%4")
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(available.width())
                      .arg(available.height());
    else if (!available.contains(frame))
        faults << QStringLiteral("janela fora do ecrã (%1,%2)").arg(frame.x()).arg(frame.y());
}

// A window laid out for the whole offscreen screen may still be too large
// on a real desktop of that size, where a panel and the title bar take
// their part. There the window is no larger than what is left, as the
// desktop's own bounds would make it: a dialog larger than that is made so,
// and every other check then sees it as the user would. A body that cannot
// shrink that far (its least size more than is left) is the fault; a grid
// showing fewer lines is not.
void checkDesktop(QWidget* window, QStringList& faults)
{
    const QScreen* screen = window->screen();
    if (!screen || !window->isWindow() || !qobject_cast<QDialog*>(window))
        return;
    const QSize usable = usableArea(screen->geometry().size());
    QSize least = window->minimumSizeHint();
    if (const auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("BodyScroll")); scroll && scroll->widget())
        least = least.expandedTo(window->size() - scroll->viewport()->size() + scroll->widget()->minimumSizeHint());
    if (least.width() > usable.width() || least.height() > usable.height())
        faults << QStringLiteral("janela precisa de %1x%2, mais do que os %3x%4 que um ambiente de trabalho de %5x%6 "
                                 "lhe deixa")
                      .arg(least.width())
                      .arg(least.height())
                      .arg(usable.width())
                      .arg(usable.height())
                      .arg(screen->geometry().width())
                      .arg(screen->geometry().height());
    if (window->width() > usable.width() || window->height() > usable.height()) {
        window->resize(window->size().boundedTo(usable));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// A form opens at its final size: one that grows once a page is shown moves
// its buttons and close box away from where the user saw them.
void checkGrowth(const QWidget* window, QSize opened, QStringList& faults)
{
    if (window->size() != opened)
        faults << QStringLiteral("janela aberta com %1x%2 cresceu para %3x%4 ao mostrar as páginas")
                      .arg(opened.width())
                      .arg(opened.height())
                      .arg(window->width())
                      .arg(window->height());
}

// Lets the layouts that a page change asked for be done, and the scrollers
// learn their content's new size, before anything is measured.
void settleLayouts()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

// The notebooks inside `scope` that no other notebook inside it holds.
QList<QTabWidget*> outerNotebooks(QWidget* scope)
{
    QList<QTabWidget*> outer;
    for (QTabWidget* pages : scope->findChildren<QTabWidget*>()) {
        bool inner = false;
        for (QWidget* parent = pages->parentWidget(); parent && parent != scope && !inner;
             parent = parent->parentWidget())
            inner = qobject_cast<QTabWidget*>(parent) != nullptr;
        if (!inner)
            outer << pages;
    }
    return outer;
}

void visitPages(QWidget* scope, const std::function<void()>& look);

// Opens every page of one notebook that a user can open, and the notebooks
// on each page while it is open (the page itself when it is a notebook);
// runs `look` on each page opened. A tab the form hides or disables is not
// opened. The notebook is left on its page.
void visitNotebook(QTabWidget* pages, const std::function<void()>& look)
{
    if (!pages->isVisible())
        return;
    const int current = pages->currentIndex();
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i) || !pages->isTabEnabled(i))
            continue;
        if (i != current) {
            // Quietly: a page change may have handlers of the form.
            const QSignalBlocker quiet(pages);
            pages->setCurrentIndex(i);
            settleLayouts();
            look();
        }
        // A notebook that is itself the page has no notebook among its
        // children to find: it is opened as one.
        if (auto* inner = qobject_cast<QTabWidget*>(pages->widget(i)))
            visitNotebook(inner, look);
        else
            visitPages(pages->widget(i), look);
    }
    if (pages->currentIndex() != current) {
        const QSignalBlocker quiet(pages);
        pages->setCurrentIndex(current);
        settleLayouts();
    }
}

// Opens, one notebook at a time, the notebooks inside `scope` that no other
// notebook inside it holds, as visitNotebook does.
void visitPages(QWidget* scope, const std::function<void()>& look)
{
    for (QTabWidget* pages : outerNotebooks(scope))
        visitNotebook(pages, look);
}

// Runs `look` on the window as it opened, then on every page visitPages opens.
void onEveryPage(QWidget* window, const std::function<void(int)>& look)
{
    settleLayouts();
    look(0);
    int shot = 1;
    visitPages(window, [&] { look(shot++); });
}

} // namespace

QSize smallScreen() { return {1366, 768}; }

QSize largeScreen() { return {1920, 1080}; }

namespace {

// A common desktop: a panel of 40 px along the bottom, a title bar of 30 px
// and a border of 4 px around each window.
constexpr int DesktopPanel = 40;
constexpr int TitleBar = 30;
constexpr int WindowBorder = 4;

} // namespace

QSize usableArea(QSize screen)
{
    return {screen.width() - 2 * WindowBorder, screen.height() - DesktopPanel - TitleBar - WindowBorder};
}

WiderFont::WiderFont() : m_previous(QApplication::font().toString()) { QApplication::setFont(QFont(name(), 10)); }

WiderFont::~WiderFont()
{
    QFont previous;
    previous.fromString(m_previous);
    QApplication::setFont(previous);
}

QString WiderFont::name() { return QStringLiteral("DejaVu Sans"); }

QScreen* screenOfSize(QSize size)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().size() == size)
            return screen;
    return nullptr;
}

void placeOn(QWidget* window, QScreen* screen)
{
    if (!screen)
        return;
    window->setScreen(screen);
    // The platform places a window by where it stands on the desktop.
    window->move(screen->availableGeometry().topLeft());
}

QStringList layoutFaults(QWidget* window)
{
    QStringList faults;
    checkWindow(window, faults);
    checkTitle(window, faults);
    checkDesktop(window, faults);
    const QSize opened = window->size();
    onEveryPage(window, [&](int) {
        checkTexts(window, faults);
        checkEdits(window, faults);
        checkScrollers(window, faults);
        checkOverlaps(window, faults);
        checkButtons(window, faults);
        checkGridCells(window, faults);
        checkGridBands(window, faults);
        checkFieldValues(window, faults);
        checkFieldRoom(window, faults);
        checkCharts(window, faults);
        checkGridDecimals(window, faults);
        checkFieldColumnDecimals(window, faults);
        checkFieldsAgainstGrids(window, faults);
        checkUnusedColumns(window, faults);
        checkBlankWindow(window, faults);
    });
    checkGrowth(window, opened, faults);
    faults.removeDuplicates();
    return faults;
}

QStringList savePages(QWidget* window, const QString& folder, const QString& name)
{
    QStringList files;
    QDir().mkpath(folder);
    onEveryPage(window, [&](int shot) {
        const QString file = QDir(folder).filePath(shot == 0 ? name + QStringLiteral(".png")
                                                             : QStringLiteral("%1-%2.png").arg(name).arg(shot + 1));
        if (window->grab().save(file, "PNG"))
            files << file;
    });
    return files;
}

} // namespace kv::test
