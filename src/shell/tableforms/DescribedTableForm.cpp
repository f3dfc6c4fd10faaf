/*
 * Builds and runs a modal table-editing dialog entirely from a TableDescription, on top of the
 * TableForm base. The constructor picks the rows (the member's own dataset or the context's named
 * one), makes the key entry and behaviours, then buildLayout lays out the key line, the fields (on
 * the top grid or on tab pages, in one or two columns), the grid and the buttons, and hands them
 * to the base through setControls. On activation setUpOnActivation checks the working year, runs
 * beforeOpen, opens the datasets and applies the user's rights. Before any apply, saveChecks runs
 * newRowKeyed, checkFields and the member's beforeSave hook in that order. The grid, key and
 * button methods take their course from the member's flags, and registerTableForms puts one
 * factory per member into the form registry.
 */
#include "shell/tableforms/DescribedTableForm.h"

#include "shell/print/SessionListFooter.h"
#include "shell/tableforms/BaseTableRights.h"

#include "platform/ui/Guarded.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/text/NumberText.h"
#include "platform/text/TextLength.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldLookup.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/LookupDialog.h"
#include "shell/tableforms/TableListReport.h"

#include "platform/report/DatasetRowSource.h"
#include "platform/report/KeptRecord.h"
#include "platform/report/ReportRegistry.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SideDoor.h"
#include "platform/ui/LookupComboField.h"
#include "platform/ui/GlyphButton.h"
#include "platform/ui/TableButtons.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace kv::tableforms {

using kv::db::DatasetState;
using kv::db::DbError;

namespace {

// The key the base works by: the member's key column plus fixed column values. With workingYearKey
// the ANO column is pinned to the login's WAno first, then the member's own fixedKey pairs follow
// in their order; a member with workingYearKey and fixedKey {TIPO, "A"} gets fixed = [(ANO, WAno),
// (TIPO, "A")].
kv::ui::TableKey tableKey(const TableDescription& member, const kv::shell::LoginState& state)
{
    kv::ui::TableKey key{member.keyColumn, {}};
    if (member.workingYearKey)
        key.fixed.emplace_back(QStringLiteral("ANO"), state.WAno);
    key.fixed.insert(key.fixed.end(), member.fixedKey.begin(), member.fixedKey.end());
    return key;
}

// A focusless button showing the style's contents-view icon at 16 px. Its object name is the
// door's name, so it can be found by name later; the parent owns it.
kv::ui::GlyphButton* sideDoorButton(const QString& name, QWidget* parent)
{
    auto* button = new kv::ui::GlyphButton(parent);
    button->setObjectName(name);
    button->SetGlyph(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16).toImage());
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The member's ownRows factory, when there is one, gives the form a dataset of its own; without it
// the other constructor works on the context's dataset named by the member.
DescribedTableForm::DescribedTableForm(const TableDescription& member, kv::shell::FormContext& context, QWidget* parent)
    : DescribedTableForm(member, context, member.ownRows ? member.ownRows(context) : nullptr, parent)
{
}

// The base is handed a reference to the own rows while the unique_ptr still holds them. The key
// entry and behaviours are made only after the base and the member are in place, since their
// factories receive the form itself, and buildLayout comes last because it attaches every field to
// the behaviours.
DescribedTableForm::DescribedTableForm(const TableDescription& member, kv::shell::FormContext& context,
                                       std::unique_ptr<kv::db::Dataset> ownRows, QWidget* parent)
    : kv::ui::TableForm(ownRows ? *ownRows : context.dataset(member.dataset), tableKey(member, context.state()),
                        context.rememberedKeys(), member.statusPanels, parent),
      m_member(member), m_context(context)
{
    // Own rows are a child of the form: freed after the base and the
    // widgets that work on them.
    if (ownRows)
        ownRows.release()->setParent(this);
    // The object name is the member's formClass, the same string registerTableForms files the form
    // under.
    setObjectName(m_member.formClass);
    // A member without a title of its own is named by its list: a window
    // called only after the program says nothing of what it keeps.
    setWindowTitle(m_member.caption.isEmpty() ? m_member.report.reportTitle : m_member.caption);
    setModal(true);
    // A key entry takes over the key's handling: insertRecord and checkKey both hand their work to
    // it when it is set.
    if (m_member.keyEntry)
        m_keyEntry = m_member.keyEntry(*this);
    // Behaviours keep the order listed; attach, opened, closed and fieldPassed are later called on
    // them in this same order.
    for (const Behaviour& make : m_member.behaviours)
        m_behaviours.push_back(make(*this));
    buildLayout();
}

DescribedTableForm::~DescribedTableForm() = default;

// ------------------------------------------------------------------ layout

void DescribedTableForm::buildLayout()
{
    // The body is laid out from top to bottom: the top grid (the key line in row 0, then every
    // field without a page), the tab pages if any, an optional note, the grid taking the stretch,
    // and the button bar. The vectors m_fieldWidgets, m_lookups and m_sideDoors each get one entry
    // for every FieldDescription, read-only ones too, so index i in any of them always means
    // m_member.fields[i].
    QWidget* const body = this->body();
    auto* layout = new QVBoxLayout(body);
    auto* top = new QGridLayout;
    // Top grid columns: 0 the label, 1 the field's line, 2 the stretch and the help panels. A
    // right-hand form column uses 3 for its labels and 4 for its lines.
    top->setColumnStretch(2, 1);
    layout->addLayout(top);

    auto* keyLabel = new QLabel(m_member.keyCaption, body);
    // The label takes the key edit's name after its first five characters: a key edit named
    // Edit_Codigo gives Label_Codigo.
    keyLabel->setObjectName(QStringLiteral("Label_") + m_member.keyEdit.mid(5));
    m_keyEdit = new QLineEdit(body);
    m_keyEdit->setObjectName(m_member.keyEdit);
    // An explicit width wins. Otherwise a numeric key may hold one character more than the digits
    // of its highest value (high 999: 3 + 1 = 4, shown 5 wide), and a text key holds keyLength
    // characters, or 20 when that is 0.
    if (m_member.keyWidth > 0) {
        kv::ui::setFieldWidth(m_keyEdit, m_member.keyWidth);
    } else {
        m_keyEdit->setMaxLength(m_member.numericKey ? static_cast<int>(QString::number(m_member.high).size()) + 1
                                                    : (m_member.keyLength > 0 ? m_member.keyLength : 20));
        kv::ui::setFieldWidth(m_keyEdit, m_keyEdit->maxLength() + 1);
    }
    // With keyTakenAtOnce the key is never typed: insertRecord writes it and runs checkKey
    // straight away.
    if (m_member.keyTakenAtOnce) {
        m_keyEdit->setReadOnly(true);
        m_keyEdit->setFocusPolicy(Qt::NoFocus);
    }
    // The key mirror: hidden, it follows the current row.
    m_keyMirror = new kv::ui::DbEdit(body);
    // Named after the key edit with a 1 appended, so both can be found by name.
    m_keyMirror->setObjectName(m_member.keyEdit + QStringLiteral("1"));
    m_keyMirror->setField(&table(), m_member.keyColumn);
    m_keyMirror->setReadOnly(true);
    m_keyMirror->setFocusPolicy(Qt::NoFocus);
    m_keyMirror->setVisible(false);
    auto* keyLine = new QHBoxLayout;
    keyLine->addWidget(m_keyEdit);
    // The name label starts empty and carries only its object name.
    if (!m_member.keyNameLabel.isEmpty()) {
        auto* name = new QLabel(body);
        name->setObjectName(m_member.keyNameLabel);
        keyLine->addWidget(name);
    }
    keyLine->addStretch(1);
    top->addWidget(keyLabel, 0, 0);
    top->addLayout(keyLine, 0, 1);
    if (m_member.labelsLightUp)
        setCaptionLabel(m_keyEdit, keyLabel);
    // Each action's callable is copied into the lambda and runs on this form when the action
    // fires.
    for (const FieldAction& action : m_member.keyActions)
        kv::ui::addFieldAction(m_keyEdit, action.text, action.key, [this, run = action.run] { run(*this); });

    // The TableField list handed to setControls. It grows together with m_checked, which holds,
    // for each of its positions, that field's index in m_member.fields; only fields that are not
    // read-only enter either.
    std::vector<kv::ui::TableField> checked;
    std::vector<QWidget*> afterGrid;
    // The last widget of the tab chain so far; the chain starts at the key edit.
    QWidget* previous = m_keyEdit;
    // The line of the field placed last, reused when the next field stands besidePrevious.
    QHBoxLayout* line = nullptr;
    std::map<QString, QGridLayout*> pageGrids;
    // Rows of each column of each grid: the right-hand column starts beside the key.
    std::map<std::pair<QGridLayout*, int>, int> nextRow;
    // One field with formColumn above 0 turns every grid into two form columns.
    const bool twoColumns = std::any_of(m_member.fields.begin(), m_member.fields.end(),
                                        [](const FieldDescription& f) { return f.formColumn > 0; });
    if (twoColumns) {
        // With two columns the stretch moves from column 2 to column 5, and column 2 becomes a 16
        // px gap between the two halves.
        top->setColumnStretch(2, 0);
        top->setColumnMinimumWidth(2, 16);
        top->setColumnStretch(5, 1);
    }
    // Hands out the next free row of a grid for one form column. The first left-hand field of a
    // grid starts below what is there already: on the top grid, which holds the key line in row 0,
    // it gets row 1. The right-hand column counts from 0 whatever the grid holds.
    auto takeRow = [&](QGridLayout* place, int formColumn) {
        auto [it, added] = nextRow.try_emplace({place, formColumn}, 0);
        // An empty grid still counts one row; its fields start at the top.
        if (added && formColumn == 0)
            it->second = place->isEmpty() ? 0 : place->rowCount();
        return it->second++;
    };
    // Fields without a page go on the top grid. The tab widget is made once, on the first page
    // met, and each page title gets one sheet with its own grid, added as a tab in the order the
    // titles first appear; a negative pageLineSpacing keeps the style's spacing.
    auto gridOf = [&](const QString& page) -> QGridLayout* {
        if (page.isEmpty())
            return top;
        if (!m_pages) {
            m_pages = new QTabWidget(body);
            m_pages->setObjectName(m_member.pagesName);
            layout->addWidget(m_pages);
        }
        QGridLayout*& sheetGrid = pageGrids[page];
        if (!sheetGrid) {
            auto* sheet = new QWidget(m_pages);
            sheetGrid = new QGridLayout(sheet);
            sheetGrid->setColumnStretch(2, 1);
            if (m_member.pageLineSpacing >= 0)
                sheetGrid->setVerticalSpacing(m_member.pageLineSpacing);
            m_pages->addTab(sheet, page);
        }
        return sheetGrid;
    };
    for (const FieldDescription& spec : m_member.fields) {
        QGridLayout* place = gridOf(spec.page);
        // Widgets of a page are children of its sheet, the others of the body.
        QWidget* const host = place == top ? body : place->parentWidget();
        const int labelColumn = spec.formColumn > 0 ? 3 : 0;
        // A heading spans the label and line columns and takes a row of its own above the field.
        if (!spec.heading.isEmpty()) {
            auto* heading = new QLabel(spec.heading, host);
            heading->setStyleSheet(QStringLiteral("font-weight: bold"));
            place->addWidget(heading, takeRow(place, spec.formColumn), labelColumn, 1, 2);
        }
        auto* label = new QLabel(spec.caption, host);
        // The label is named after the part of the field's name behind its first underscore:
        // Edit_Nome gives Label_Nome, and a name without one is taken whole.
        QString labelName = QStringLiteral("Label_") + spec.name.mid(spec.name.indexOf(QLatin1Char('_')) + 1);
        // The label that names the field's code may have taken the caption's name ("Label_TipoCalc").
        if (labelName == spec.nameLabel)
            labelName += QStringLiteral("Caption");
        label->setObjectName(labelName);
        QWidget* field = nullptr;
        QWidget* focusTarget = nullptr;
        kv::ui::LookupComboField* lookup = nullptr;
        QWidget* sideDoor = nullptr;
        // Three kinds of field: a bound edit whose Insert key opens a lookup list, a lookup combo,
        // or a plain edit from buildEdit.
        if (spec.lookup && spec.lookup->byInsertKey) {
            auto* edit = new kv::ui::DbEdit(host);
            edit->setObjectName(spec.name);
            edit->setField(&table(), spec.column);
            if (spec.width > 0)
                edit->setDisplayWidth(spec.width);
            // This field's index in m_member.fields, since its entry in m_fieldWidgets is pushed
            // later in this same pass.
            const std::size_t index = m_fieldWidgets.size();
            kv::ui::addFieldAction(edit, QStringLiteral("&Procurar"), QKeySequence(Qt::Key_Insert),
                                   [this, index] { insertKeyLookup(index); });
            field = focusTarget = edit;
        } else if (spec.lookup) {
            lookup = new kv::ui::LookupComboField(host);
            lookup->setObjectName(spec.name);
            lookup->setField(&table(), spec.column);
            // The combo lists a single column of the lookup dataset, 20 characters wide.
            lookup->setLookup(&m_context.dataset(spec.lookup->dataset), spec.lookup->column,
                              {{spec.lookup->column, spec.lookup->title, 20, {}}});
            field = lookup;
            // The combo's inner edit is what the label points at, what the checks test and where
            // the tab chain goes.
            focusTarget = lookup->edit();
            kv::ui::setFieldWidth(lookup->edit(), spec.width > 0 ? spec.width : 20);
        } else {
            field = focusTarget = buildEdit(spec, host);
        }
        // Only a lookup can have a side door; the lookup is copied into the handler.
        if (spec.lookup && !spec.lookup->sideDoor.isEmpty()) {
            auto* button = sideDoorButton(spec.lookup->sideDoor, host);
            const LookupSpec door = *spec.lookup;
            connect(button, &kv::ui::GlyphButton::clicked, this, [this, door] { openSideDoor(door); });
            sideDoor = button;
        }
        label->setBuddy(focusTarget);
        bool taken = false;
        // The call stands before the or, so every behaviour is offered the field even after one
        // has taken it.
        for (const auto& behaviour : m_behaviours)
            taken = behaviour->attach(spec, focusTarget) || taken;
        if (!taken && !spec.hint.isEmpty())
            showHint(focusTarget, spec.hint);
        // Read-only fields are neither checked nor put into the tab chain.
        if (!spec.readOnly) {
            m_checked.push_back(m_fieldWidgets.size());
            checked.push_back({focusTarget, &spec.rule, spec.helpPanel});
            if (m_member.labelsLightUp && spec.labelLightsUp)
                setCaptionLabel(focusTarget, label);
        }
        // Pushed for every field, read-only ones too, keeping the three vectors in step with
        // m_member.fields.
        m_fieldWidgets.push_back(field);
        m_lookups.push_back(lookup);
        m_sideDoors.push_back(sideDoor);
        // A besidePrevious field joins the line before it only when that line sits in the same
        // host; the first field, or one on a new page, starts a row of its own.
        if (spec.besidePrevious && line && line->parentWidget() == host) {
            if (m_member.besideGap > 0)
                line->insertSpacing(line->count() - 1, label->fontMetrics().averageCharWidth() * m_member.besideGap);
            // Every insertion at count() - 1 keeps the trailing stretch last, so the line's
            // widgets pack to the left in the order added.
            line->insertWidget(line->count() - 1, label);
        } else {
            const int row = takeRow(place, spec.formColumn);
            line = new QHBoxLayout;
            line->addStretch(1);
            place->addWidget(label, row, labelColumn);
            place->addLayout(line, row, labelColumn + 1);
        }
        line->insertWidget(line->count() - 1, field);
        if (sideDoor)
            line->insertWidget(line->count() - 1, sideDoor);
        if (!spec.suffix.isEmpty())
            line->insertWidget(line->count() - 1, new QLabel(spec.suffix, host));
        if (!spec.nameLabel.isEmpty()) {
            auto* name = new QLabel(host);
            name->setObjectName(spec.nameLabel);
            line->insertWidget(line->count() - 1, name);
        }
        if (!spec.companion.isEmpty()) {
            auto* shown = new QLineEdit(host);
            shown->setObjectName(spec.companion);
            shown->setFocusPolicy(Qt::NoFocus);
            kv::ui::setFieldWidth(shown, spec.companionWidth > 0 ? spec.companionWidth : 10);
            kv::ui::setValueBox(shown);
            line->insertWidget(line->count() - 1, shown);
            if (!spec.companionSuffix.isEmpty())
                line->insertWidget(line->count() - 1, new QLabel(spec.companionSuffix, host));
        }
        // The help panel starts hidden and spans every row of column 2 of its grid, held to the
        // top left. Its name also goes into the field's TableField entry above.
        if (!spec.helpPanel.isEmpty()) {
            auto* help = new QFrame(host);
            help->setObjectName(spec.helpPanel);
            help->setFrameShape(QFrame::Panel);
            auto* lines = new QGridLayout(help);
            if (!spec.helpTitle.isEmpty()) {
                auto* title = new QLabel(spec.helpTitle, help);
                title->setStyleSheet(QStringLiteral("font-weight: bold"));
                lines->addWidget(title, 0, 0, 1, 2);
            }
            for (const QString& text : spec.helpLines) {
                const int row = lines->rowCount();
                // "(N) - Nacional": the code in a column of its own. Any other
                // line ("1 - Área x Consumo(Gr) x ...") reads whole.
                const qsizetype gap = text.startsWith(QLatin1Char('(')) ? text.indexOf(QLatin1Char(')')) : -1;
                if (gap < 0) {
                    lines->addWidget(new QLabel(text, help), row, 0, 1, 2);
                    continue;
                }
                lines->addWidget(new QLabel(text.left(gap + 1), help), row, 0);
                lines->addWidget(new QLabel(text.mid(gap + 1).trimmed(), help), row, 1);
            }
            help->setVisible(false);
            place->addWidget(help, 0, 2, -1, 1, Qt::AlignLeft | Qt::AlignTop);
        }
        if (spec.readOnly)
            continue;
        // These fields enter the tab chain only after the grid.
        if (spec.afterGrid) {
            afterGrid.push_back(focusTarget);
            continue;
        }
        QWidget::setTabOrder(previous, focusTarget);
        previous = focusTarget;
    }
    // The fields of a page stand at its top.
    for (const auto& [page, sheetGrid] : pageGrids)
        sheetGrid->setRowStretch(sheetGrid->rowCount(), 1);
    // The note stands between the fields and the grid.
    if (!m_member.note.isEmpty()) {
        auto* note = new QLabel(m_member.note, body);
        note->setObjectName(QStringLiteral("Label_Nota"));
        layout->addWidget(note);
    }

    // The grid's columns follow the member's list; a figure column gets a formatter, and an
    // AsStored column an empty function.
    auto* grid = new kv::ui::DbGrid(body);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    std::vector<kv::ui::GridColumn> columns;
    for (const GridColumnDescription& column : m_member.grid) {
        std::function<QString(const QVariant&)> text;
        if (column.figure != Figure::AsStored)
            text = [format = figureFormat(column.figure)](const QVariant& value) { return format.text(value); };
        columns.push_back({column.column, column.title, column.width, std::move(text)});
    }
    grid->setDataset(&table(), std::move(columns));
    layout->addWidget(grid, 1);
    // With tabsBeforeGrid the tab bar comes between the last field and the grid in the tab chain.
    if (m_pages && m_member.tabsBeforeGrid) {
        QWidget::setTabOrder(previous, m_pages->tabBar());
        previous = m_pages->tabBar();
    }
    QWidget::setTabOrder(previous, grid);
    QWidget* last = grid;
    for (QWidget* field : afterGrid) {
        QWidget::setTabOrder(last, field);
        last = field;
    }

    // The buttons are built on the table and their layout given to the base's bar; attachHandlers
    // runs last, once every widget exists.
    kv::ui::TableButtons buttons(buttonBar(), &table());
    buttonBar()->setLayout(buttons.layout);
    setControls(m_keyEdit, grid, buttons, std::move(checked));
    attachHandlers();
}

QWidget* DescribedTableForm::buildEdit(const FieldDescription& spec, QWidget* host)
{
    // Built for any field that is neither lookup kind. A bound edit takes its column's format. An
    // unbound one without a width is sized later, by sizeUnboundFields once the table is open; an
    // unbound one with a width keeps it and gets no character limit.
    auto* edit = new kv::ui::DbEdit(host);
    edit->setObjectName(spec.name);
    if (spec.width > 0)
        edit->setDisplayWidth(spec.width);
    if (spec.bound) {
        edit->setField(&table(), spec.column);
        // A figure reads in its field as in its grid column: "2,00" over "2,00", never "2".
        if (spec.figure != Figure::AsStored)
            edit->setDisplayFormat(figureFieldFormat(spec.figure));
        // A grid column showing the same column, compared without case, sets the format after the
        // field's own; where several match, the last one wins.
        for (const GridColumnDescription& column : m_member.grid)
            if (column.figure != Figure::AsStored && column.column.compare(spec.column, Qt::CaseInsensitive) == 0)
                edit->setDisplayFormat(figureFieldFormat(column.figure));
    } else if (spec.width == 0)
        m_sizedByColumn.emplace_back(edit, spec.column);
    if (spec.upperCase)
        edit->setCharCase(kv::ui::DbEdit::CharCase::Upper);
    if (spec.readOnly) {
        kv::ui::setValueBox(edit);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    for (const FieldAction& action : spec.actions)
        kv::ui::addFieldAction(edit, action.text, action.key, [this, run = action.run] { run(*this); });
    return edit;
}

// A bound field takes its column's width and length through its link; a
// plain one once the table is open and its columns are known.
void DescribedTableForm::sizeUnboundFields()
{
    // Runs from openDatasets after the table is open. A column the table lacks leaves its edit as
    // built; a text column also caps the typed length at the column's size.
    for (const auto& [edit, column] : m_sizedByColumn) {
        const int index = table().fieldIndex(column);
        if (index < 0)
            continue;
        const kv::db::FieldDef& def = table().fieldDef(index);
        edit->setDisplayWidth(kv::ui::fieldCharacters(def));
        if (def.type == kv::db::FieldType::Text)
            edit->setCharacterLimit(def.size);
    }
}

void DescribedTableForm::showHint(QWidget* field, const QString& hint)
{
    // A hint goes to the status bar through the base, or else into the field's tooltip.
    if (m_member.hintsOnStatusBar)
        setKeyHint(field, hint);
    else
        field->setToolTip(hint);
}

void DescribedTableForm::showMakerTag()
{
    // The login's WMarca goes into status panel 0 or through setMakerTag, as the member says.
    const QString& tag = m_context.state().WMarca;
    if (m_member.makerTagInFirstPanel)
        setStatusText(0, tag);
    else
        setMakerTag(tag);
}

void DescribedTableForm::controlLeft()
{
    // With makerTagInFirstPanel the tag is written back into panel 0 each time a control is left.
    if (m_member.makerTagInFirstPanel)
        showMakerTag();
}

void DescribedTableForm::addBelowFields(QWidget* widget)
{
    // The body's last item is the grid, added last by buildLayout, and addAboveFields only inserts
    // at the front, so the widget lands between the fields or note and the grid, and tabs on to
    // it.
    auto* layout = static_cast<QVBoxLayout*>(body()->layout());
    layout->insertWidget(layout->count() - 1, widget);
    QWidget::setTabOrder(widget, grid());
}

void DescribedTableForm::addAboveFields(QWidget* widget)
{
    static_cast<QVBoxLayout*>(body()->layout())->insertWidget(0, widget);
}

// A closed dataset never counts as editing.
bool DescribedTableForm::editing(const kv::db::Dataset& rows)
{
    return rows.isOpen() && (rows.state() == DatasetState::Edit || rows.state() == DatasetState::Insert);
}

// A new row never reads as stored; an edited one does when none of the given columns is among its
// changed fields, compared without case.
bool DescribedTableForm::asRead(const QStringList& columns)
{
    if (table().state() == DatasetState::Insert)
        return false;
    const QStringList changed = table().changedFields();
    return std::none_of(columns.begin(), columns.end(),
                        [&](const QString& column) { return changed.contains(column, Qt::CaseInsensitive); });
}

// Companions being typed into are noted before the apply, leaving out the table itself. Only a
// DbError is caught; on it the message is shown unless already shown, every noted companion is put
// back into edit (a refusal there handled by guarded), and false is returned.
bool DescribedTableForm::applyWithCompanions(const std::vector<kv::db::Dataset*>& rows)
{
    std::vector<kv::db::Dataset*> edited;
    for (kv::db::Dataset* companion : rows)
        if (companion != &table() && editing(*companion))
            edited.push_back(companion);
    try {
        kv::db::applyTogether(rows);
    } catch (const DbError& error) {
        // A record's refusal the update-error dialog showed is not told twice.
        if (!error.shownToUser())
            showError(error);
        // Nothing written: the companion rows being typed go on being so
        // with the table's row.
        for (kv::db::Dataset* companion : edited)
            kv::ui::guarded([&] { companion->edit(); });
        return false;
    }
    return true;
}

QString DescribedTableForm::keyText(const QVariant& key) const
{
    // An invalid or null key shows as 0 for a numeric key and as empty text otherwise.
    if (!key.isValid() || key.isNull())
        return m_member.numericKey ? QStringLiteral("0") : QString();
    return key.toString();
}

QString DescribedTableForm::storedKey(const QString& typed) const
{
    // The typed key is cut to keyLength characters or, when that is 0 and the table is open, to
    // the key column's size; with length 3, ABCD is stored as ABC. With no length known the text
    // is kept whole.
    int length = m_member.keyLength;
    if (length == 0 && table().isOpen()) {
        const int index = table().fieldIndex(m_member.keyColumn);
        if (index >= 0)
            length = table().fieldDef(index).size;
    }
    return length > 0 ? kv::text::leftCharacters(typed, length) : typed;
}

// ------------------------------------------------------------------ open / close

void DescribedTableForm::applyRights()
{
    // A side door shows only when its form is registered and the base-table rule allows its
    // program. m_sideDoors[i] is set only for a field with a lookup, so the dereference below
    // always has one.
    for (std::size_t i = 0; i < m_sideDoors.size(); ++i)
        if (QWidget* door = m_sideDoors[i]) {
            const LookupSpec& lookup = *m_member.fields[i].lookup;
            door->setVisible(m_context.forms().contains(lookup.form)
                             && baseTableSideDoorVisible(m_context, lookup.rightsProgram));
        }
    // The member's formRights function, when given, replaces the context's lookup by right,
    // WModuloBase, chapter and program.
    const kv::shell::FormRights rights = m_member.formRights
                                             ? m_member.formRights(m_context)
                                             : m_context.rights(m_member.rights, m_context.state().WModuloBase,
                                                                m_member.rightsChapter, m_member.rightsProgram);
    // A message is shown, with a beep if asked for, and the form still opens.
    if (!rights.message.isEmpty()) {
        if (rights.beep)
            kv::ui::messages().beep();
        kv::ui::messages().error(rights.message);
    }
    BotInserir->setVisible(rights.showInserir);
    BotCancelar->setVisible(rights.showCancelar);
    BotDelete->setVisible(rights.showDelete);
    // The files have no list.
    BotPrint->setVisible(rights.showPrint && (!m_member.report.reportClass.isEmpty() || m_member.print));
    // Read later by editStarted and returned.
    m_canInsert = rights.enableFields;
    m_keyEdit->setEnabled(m_member.keyAlwaysEnabled || rights.enableFields);
    // Fields marked needsInsertRight follow enableFields.
    for (std::size_t i = 0; i < m_member.fields.size(); ++i)
        if (m_member.fields[i].needsInsertRight)
            m_fieldWidgets[i]->setEnabled(rights.enableFields);
}

bool DescribedTableForm::openDatasets()
{
    // All steps run in one guarded block, so the first failure skips the rest: lookups are opened
    // if closed; a member statement closes the table and replaces its SQL; the table is opened if
    // closed; unbound fields are sized; and the behaviours learn the table is open. False means
    // the block failed.
    const bool done = kv::ui::guarded([&] {
        for (const QString& name : m_member.lookupDatasets)
            if (!m_context.dataset(name).isOpen())
                m_context.dataset(name).open();
        if (!m_member.statement.isEmpty()) {
            table().close();
            table().setSql(m_member.statement);
        }
        if (!table().isOpen())
            table().open();
        sizeUnboundFields();
        for (const auto& behaviour : m_behaviours)
            behaviour->opened();
    });
    if (!done)
        return false;
    return true;
}

void DescribedTableForm::closeDatasets()
{
    // Closes the table, then every lookup dataset the member lists, then tells the behaviours and
    // the member's closed hook, in that order.
    table().close();
    for (const QString& name : m_member.lookupDatasets)
        m_context.dataset(name).close();
    for (const auto& behaviour : m_behaviours)
        behaviour->closed();
    if (m_member.hooks.closed)
        m_member.hooks.closed(*this);
}

void DescribedTableForm::setUpOnActivation()
{
    // Order matters: the maker tag, the working-year check, the beforeOpen hook, the datasets, the
    // rights, then the marks, events and current key. A refusal rejects the dialog through a zero
    // timer, that is, once control is back in the event loop, not from inside the activation.
    if (m_member.makerTagOnOpen)
        showMakerTag();
    if (!m_member.workingYearMessage.isEmpty()) {
        bool found = false;
        // A member without a workingYearFound function passes; a failing one leaves found false,
        // and the form closes.
        kv::ui::guarded([&] { found = !m_member.workingYearFound || m_member.workingYearFound(m_context); });
        if (!found) {
            kv::ui::messages().error(m_member.workingYearMessage);
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
    }
    if ((m_member.hooks.beforeOpen && !m_member.hooks.beforeOpen(*this)) || !openDatasets()) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    applyRights();
    m_insertMark = false;
    m_cancelMark = false;
    // Under UnlessSkipped the first return to the grid starts out skipped.
    m_skipApply = m_member.applyOnReturn == ApplyOnReturn::UnlessSkipped;
    EnableEvents();
    showCurrentKey();
    opened();
}

// The grid takes the focus once the form is set up.
void DescribedTableForm::opened() { focusField(grid()); }

// Two steps, each only while the form is active, not already closing and the table open. With
// discardOnClose the row and its pending updates are dropped, after asking when a save was
// refused. Then, if anything still applies (only a row being typed, with applyOnCloseWhileEditing;
// otherwise also pending changes), the field exit, the save checks and the apply must all pass, or
// the dialog stays open. m_closing, held around the base's done, makes a nested call skip both
// steps.
void DescribedTableForm::done(int result)
{
    // Closing applies what is pending; a row its checks refuse, or an apply
    // the database refused, keeps the form open.
    if (isActivated() && !m_closing && table().isOpen() && m_member.discardOnClose) {
        // A row whose save the database refused is not dropped unasked.
        if (saveRefused() && !kv::ui::messages().closeUnsaved())
            return;
        table().cancel();
        table().cancelUpdates();
    }
    if (isActivated() && !m_closing && table().isOpen()) {
        const bool pending = editing(table()) || table().hasPendingChanges();
        const bool applies = m_member.applyOnCloseWhileEditing ? editing(table()) : pending;
        if (applies) {
            // The close stores the row only as the return to the grid would:
            // the field being typed left first, then every check it makes. A
            // check that could not read the database has said why: the form
            // stays open on the row as typed, as for a failed check.
            if (refusesToLeaveField())
                return;
            bool passed = false;
            // A check that threw, as well as one that failed, keeps the form open.
            if (!kv::ui::guarded([&] { passed = saveChecks(); }) || !passed)
                return;
            if (!applyOrKeepRow())
                return;
        }
    }
    m_closing = true;
    kv::ui::TableForm::done(result);
    m_closing = false;
}

void DescribedTableForm::cleanUpOnClose() { closeDatasets(); }

// ------------------------------------------------------------------ checks before an apply

bool DescribedTableForm::saveChecks()
{
    // A row not being typed has nothing to check. m_savingChecks is put back on the way out, even
    // when a check throws; startRow reads it so as not to move the focus during the checks.
    if (!editing(table()))
        return true;
    const bool outer = std::exchange(m_savingChecks, true);
    bool passed = false;
    try {
        // Each step runs only if the ones before it passed.
        passed = newRowKeyed() && checkFields() && (!m_member.hooks.beforeSave || m_member.hooks.beforeSave(*this));
    } catch (...) {
        m_savingChecks = outer;
        throw;
    }
    m_savingChecks = outer;
    return passed;
}

// A new row whose key was never accepted (its edit never left: the close box
// pressed there; or no Inserir at all, a field of an empty table typed into)
// gets the key check its exit would make, or is refused.
bool DescribedTableForm::newRowKeyed()
{
    // Only a new row with a null key needs this. When checkKey refuses the key (range, duplicate)
    // the row ends up with no key or not inserting, and the last line reports false.
    if (table().state() != DatasetState::Insert || !table().value(m_member.keyColumn).isNull())
        return true;
    if (m_keyEdit->text().trimmed().isEmpty()) {
        // Leaving the key empty only beeps; a save refused so must say why.
        refuseBeforeApply(m_keyEdit, emptyKeyMessage());
        return false;
    }
    checkAsLeft(m_keyEdit, [this] {
        checkKey();
        return true;
    });
    return editing(table()) && table().state() == DatasetState::Insert && !table().value(m_member.keyColumn).isNull();
}

QString DescribedTableForm::emptyKeyMessage() const
{
    // The member's range message, when set, stands in for the fixed text.
    return m_member.rangeMessage.isEmpty() ? QString::fromUtf8("Insira o Código !!!") : m_member.rangeMessage;
}

// Walks the checked fields in their layout order and stops at the first refusal. Disabled fields
// are skipped. Each field's rule is tried first, then its exit hooks as a leaving would run them;
// the tab pages come back to where they were only when every field passes, so a refusal leaves the
// page that shows the field. A widget that is neither bound nor a line edit is tested with empty
// text.
bool DescribedTableForm::checkFields()
{
    if (!editing(table()))
        return true;
    // What the checks show (a page, a name beside a code) is put back once all pass.
    const auto tabs = findChildren<QTabWidget*>();
    std::vector<int> shown;
    for (QTabWidget* pages : tabs)
        shown.push_back(pages->currentIndex());
    const std::vector<kv::ui::TableField>& checked = fields();
    for (std::size_t c = 0; c < checked.size(); ++c) {
        // The position in the checked list mapped to the field's index in m_member.fields.
        const std::size_t i = m_checked[c];
        const FieldDescription& spec = m_member.fields[i];
        QWidget* const field = checked[c].widget;
        if (spec.readOnly || !field->isEnabled())
            continue;
        // The rule tests what the exit tests: the field's text, or the
        // column's value where the field shows it.
        QString text;
        if (spec.bound) {
            const QVariant value = table().value(spec.column);
            text = value.isNull() ? QString() : value.toString();
        } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
            text = edit->text();
        }
        if (!spec.rule.passes(text)) {
            refuseBeforeApply(field, spec.rule.message, spec.rule.beep);
            return false;
        }
        if (!checkAsLeft(field, [this, c] { return fieldHooksPass(c); })) {
            // A refusal from the hooks counts as failed only while the focus is held.
            m_checkFailed = isFocusHeld();
            return false;
        }
    }
    for (qsizetype t = 0; t < tabs.size(); ++t)
        tabs[t]->setCurrentIndex(shown[static_cast<std::size_t>(t)]);
    return true;
}

void DescribedTableForm::refuseBeforeApply(QWidget* field, const QString& message, bool beep)
{
    // Set before refuseAt, so anything the refusal sets off reads the check as failed.
    m_checkFailed = true;
    refuseAt(field, message, beep);
    // Outside a focus change (the close) the focus is there already: no
    // leaving of the grid is to come that would keep it there.
    if (!isFocusHeld())
        m_checkFailed = false;
}

// ------------------------------------------------------------------ grid

bool DescribedTableForm::appliesOnReturn() const
{
    // Under UnlessSkipped a return applies unless skipped, under UnlessCancelled unless cancelled,
    // under WhileEditing only while a row is typed.
    switch (m_member.applyOnReturn) {
    case ApplyOnReturn::Always: return true;
    case ApplyOnReturn::UnlessSkipped: return !m_skipApply;
    case ApplyOnReturn::UnlessCancelled: return !m_cancelMark;
    case ApplyOnReturn::WhileEditing: return editing(table());
    }
    // Any other value applies.
    return true;
}

// Every apply the base makes passes the same checks as a close.
bool DescribedTableForm::beforeApply() { return saveChecks(); }

void DescribedTableForm::rowShown()
{
    // The member's rowShown hook, when set, runs for each row shown.
    if (m_member.hooks.rowShown)
        m_member.hooks.rowShown(*this);
}

void DescribedTableForm::returned(bool applied)
{
    // A refusal the grid's return made is over once the grid is back.
    m_checkFailed = false;
    // A member where a user without INSERIR edits nothing keeps his key edit off too.
    if (m_member.keyEnabledOnReturn && (m_canInsert || !m_member.editNeedsInsertRight))
        m_keyEdit->setEnabled(true);
    if (m_member.applyOnReturn == ApplyOnReturn::UnlessSkipped) {
        m_skipApply = false;
        if (!applied && remembered().isValid())
            locateKey(remembered());
    }
}

void DescribedTableForm::afterApply()
{
    // These members re-read the table by a plain close and open; all others through reopenTable.
    if (m_member.applyOnReturn == ApplyOnReturn::WhileEditing || m_member.returnsToFirstRow) {
        table().close();
        table().open();
        return;
    }
    reopenTable();
}

void DescribedTableForm::leftEmptyTable()
{
    // An empty table is filled through Inserir; the focus goes where the user
    // sent it, unless the member starts Inserir itself.
    if (!m_member.emptyTableInserts)
        return;
    if (BotInserir->isVisible())
        insertRecord();
    else
        focusField(grid());
}

void DescribedTableForm::editStarted()
{
    // The first edit start after a refusal is ignored, and the mark cleared with it.
    if (std::exchange(m_checkFailed, false))
        return;
    if (m_member.editNeedsInsertRight && !m_canInsert) {
        // Nothing this user may change: no edit, and the grid keeps the focus.
        table().cancel();
        focusField(grid());
        return;
    }
    if (m_member.applyOnReturn == ApplyOnReturn::UnlessSkipped && m_member.skipsApplyAfterDelete)
        m_skipApply = false;
    // The key edit is turned off on leaving the grid; with keyDisabledOnlyWhenCodeNotZero a key of
    // 0, or a null one, which also reads as 0, keeps it on.
    if (m_member.keyDisabledOnGridExit
        && !(m_member.keyDisabledOnlyWhenCodeNotZero && table().value(m_member.keyColumn).toLongLong() == 0))
        m_keyEdit->setEnabled(false);
    // A click into a field edits the row there: what is typed goes where the
    // user sees it going. The keyboard starts where the member says.
    if (QWidget* clicked = clickedControl(); clicked && clicked->isEnabled())
        return;
    moveTo(m_member.focusAfterGridExit);
}

void DescribedTableForm::moveTo(const QString& target)
{
    // An empty target, or StayForEnter, leaves the focus where it is.
    if (target.isEmpty() || target == StayForEnter)
        return;
    focusField(control(target));
}

// ------------------------------------------------------------------ buttons

void DescribedTableForm::insertRecord()
{
    // The key of the current row is kept so that cancelEdit can go back to it; an empty or closed
    // table keeps none.
    m_keyBeforeInsert = table().isOpen() && !table().isEmpty() ? table().value(m_member.keyColumn) : QVariant();
    // Unbound line edits are cleared: they belong to no row and would carry the last row's text.
    for (std::size_t i = 0; i < m_member.fields.size(); ++i)
        if (auto* edit = qobject_cast<QLineEdit*>(m_fieldWidgets[i]); edit && !m_member.fields[i].bound)
            edit->clear();
    if (m_member.hooks.insertStarted)
        m_member.hooks.insertStarted(*this);
    m_insertMark = true;
    m_skipApply = false;
    m_keyEdit->setEnabled(true);
    if (m_keyEntry) {
        // With a key entry, the insert mark is what its offer returns, and the row is left to it.
        m_insertMark = m_keyEntry->offer();
        return;
    }
    QVariant key;
    // The proposed key is the last row's key plus one: 41 gives 42, and an empty table gives 1.
    // The call to last() also moves the table to its last row.
    if (m_member.proposeKey) {
        const qint64 last = table().last() ? table().value(m_member.keyColumn).toLongLong() : 0;
        key = last + 1;
        remember(key);
    }
    try {
        // At the end, where the key proposed after the last one belongs; in
        // before the current row it would show one row above the end.
        table().append();
    } catch (const DbError& error) {
        m_insertMark = false;
        showError(error);
        return;
    }
    m_keyEdit->setText(key.isValid() ? key.toString() : QString());
    // A key taken at once is checked at once; otherwise the user types it.
    if (m_member.keyTakenAtOnce) {
        checkKey();
        return;
    }
    focusField(m_keyEdit);
}

bool DescribedTableForm::keyTaken(const QVariant& key) const
{
    // Scans the dataset's rows, skipping the new row itself, rows of another working year when the
    // key carries one, and rows without a key. Numeric keys compare as whole numbers, text keys as
    // exact text, case included.
    kv::db::Dataset& rows = table();
    const int column = rows.fieldIndex(m_member.keyColumn);
    const int year = m_member.workingYearKey ? rows.fieldIndex(QStringLiteral("ANO")) : -1;
    const int count = rows.recordCount();
    const bool newRow = rows.state() == DatasetState::Insert;
    for (int row = 0; row < count; ++row) {
        if (newRow && row == rows.currentRow())
            continue;
        if (year >= 0 && rows.valueAt(row, year).toString() != m_context.state().WAno)
            continue;
        const QVariant value = rows.valueAt(row, column);
        if (value.isNull())
            continue;
        if (m_member.numericKey ? value.toLongLong() == key.toLongLong() : value.toString() == key.toString())
            return true;
    }
    return false;
}

void DescribedTableForm::checkKey()
{
    if (m_keyEntry) {
        m_keyEntry->check();
        return;
    }
    // Delete stays off while a key is checked; cancelEdit turns it back on.
    if (!m_member.skipsApplyAfterDelete)
        BotDelete->setEnabled(false);
    const QString text = m_keyEdit->text().trimmed();
    // A text range compares as text: with low A and high M, B passes and N is refused. In this
    // mode an empty key is refused with the range message.
    if (!m_member.textKeyLow.isEmpty()
        && (text.isEmpty() || text < m_member.textKeyLow || text > m_member.textKeyHigh)) {
        refuse(m_member.rangeMessage);
        return;
    }
    if (text.isEmpty()) {
        refuseQuietly(emptyKeyMessage());
        return;
    }
    QVariant key;
    if (m_member.numericKey) {
        // A key that is not a whole number is out of the range as much as one too large.
        const auto number = kv::text::parseInteger(text);
        if (!number || *number < m_member.low || *number > m_member.high) {
            // With keyTakenAtOnce the key edit is read-only and has no focus; the range failure
            // only shows the message, without refuse.
            if (m_member.keyTakenAtOnce) {
                kv::ui::messages().fail(m_member.rangeMessage);
                return;
            }
            refuse(m_member.rangeMessage);
            return;
        }
        key = *number;
    } else {
        key = storedKey(m_keyEdit->text());
    }
    // Remembered before the duplicate check, so a return after a given-up row can find it.
    remember(key);
    // A duplicate gives up the new row, skips the next apply under UnlessSkipped, and sends the
    // focus to the grid before the message.
    if (keyTaken(key)) {
        giveUpRow();
        if (m_member.applyOnReturn == ApplyOnReturn::UnlessSkipped)
            m_skipApply = true;
        focusField(grid());
        kv::ui::messages().fail(m_member.duplicateMessage);
        return;
    }
    startRow(key);
}

void DescribedTableForm::startRow(const QVariant& key)
{
    // Appends only if no row is being inserted yet, then writes the fixed key values, the key and
    // the member's defaults, in that order, and tells the base and the member's hook. A database
    // refusal stops there, with the key edit's text left unchanged.
    try {
        if (table().state() != DatasetState::Insert)
            table().append();
        for (const auto& [column, value] : this->key().fixed)
            table().setValue(column, value);
        table().setValue(m_member.keyColumn, key);
        for (const auto& [column, value] : m_member.newRowDefaults)
            table().setValue(column, value);
        rowStarted();
        if (m_member.hooks.rowStarted)
            m_member.hooks.rowStarted(*this);
    } catch (const DbError& error) {
        refuse(error.text());
        return;
    }
    m_keyEdit->setText(key.toString());
    // During the save checks the focus stays where the checks put it.
    if (!m_savingChecks)
        moveTo(m_member.focusAfterNewKey);
}

void DescribedTableForm::deleteCurrent()
{
    // With a deleteRow hook the member does all the deleting and the table is then re-read; a
    // failure anywhere is handled by guarded.
    if (m_member.hooks.deleteRow) {
        // The member deletes the row with what hangs on it, in its own transaction.
        kv::ui::guarded([&] {
            m_member.hooks.deleteRow(*this);
            table().close();
            table().open();
        });
        return;
    }
    // The key is remembered so the grid can return near the deleted row.
    if (m_member.skipsApplyAfterDelete || m_member.applyOnReturn == ApplyOnReturn::UnlessSkipped)
        remember(table().value(m_member.keyColumn));
    if (m_member.skipsApplyAfterDelete)
        m_skipApply = true;
    // Without deletionAtOnce the delete stays pending, and the focus goes back to the grid.
    if (!m_member.deletionAtOnce) {
        // Left pending: the next apply (a return to the grid, the close) writes it.
        kv::ui::guarded([&] { table().deleteRecord(); });
        focusField(grid());
        return;
    }
    kv::ui::TableForm::deleteCurrent();
    if (!m_member.deletionKeepsFocus)
        focusField(grid());
}

void DescribedTableForm::cancelEdit()
{
    if (m_member.applyOnReturn == ApplyOnReturn::UnlessSkipped)
        m_skipApply = true;
    // A row given up is no place to return to: the grid goes back to the row
    // Inserir was pressed on, whether or not the return re-reads the table.
    const QVariant back = inserting() ? m_keyBeforeInsert : QVariant();
    if (back.isValid())
        remember(back);
    kv::ui::TableForm::cancelEdit();
    if (back.isValid() && table().isOpen())
        locateKey(back);
    // Delete, turned off by checkKey, comes back if the user may delete.
    if (BotDelete->isVisible())
        BotDelete->setEnabled(true);
}

void DescribedTableForm::printReport()
{
    // The member's print hook wins; a member with neither hook nor report class prints nothing,
    // and its print button stays hidden.
    if (m_member.print)
        m_member.print(*this);
    else if (!m_member.report.reportClass.isEmpty())
        previewList(TableListReport::key(m_member.report), kv::report::NoInput{});
}

void DescribedTableForm::failed(const QString& text) { kv::ui::messages().fail(text); }

void DescribedTableForm::previewList(const std::function<void(const kv::report::ReportContext&)>& preview)
{
    // The table's current record is kept before the preview and put back after it; a report error
    // shows as a message, and a failure to put the record back is handled by guarded.
    const kv::report::ListFooter footer = kv::shell::sessionListFooter(m_context);
    kv::report::KeptRecord kept(table());
    kv::report::DatasetRowSource rows(table());
    try {
        preview(kv::report::ReportContext().withFooter(footer).withRows(rows));
    } catch (const kv::report::ReportError& error) {
        kv::ui::messages().fail(error.text());
    }
    kv::ui::guarded([&] { kept.restore(); });
}

// ------------------------------------------------------------------ fields

void DescribedTableForm::fieldEntered(std::size_t index)
{
    // The index is a position in the checked list, mapped to the field through m_checked.
    if (const FieldDescription& spec = m_member.fields[m_checked[index]]; spec.onEnter)
        spec.onEnter(*this);
}

bool DescribedTableForm::fieldHooksPass(std::size_t checkedIndex)
{
    // Behaviours are asked in their order and the first refusal stops; the field's onExit hook
    // comes last.
    const FieldDescription& spec = m_member.fields[m_checked[checkedIndex]];
    QWidget* const field = fields()[checkedIndex].widget;
    for (const auto& behaviour : m_behaviours)
        if (!behaviour->fieldPassed(spec, field))
            return false;
    return !spec.onExit || spec.onExit(*this);
}

bool DescribedTableForm::fieldPassed(std::size_t checkedIndex)
{
    if (!fieldHooksPass(checkedIndex))
        return false;
    const FieldDescription& spec = m_member.fields[m_checked[checkedIndex]];
    // The warning tests the column's value, beeps and shows the text, and the field still passes.
    if (!spec.warnIfEmpty.isEmpty() && table().value(spec.column).toString().isEmpty()) {
        // Only a warning: the focus goes on.
        kv::ui::messages().beep();
        kv::ui::messages().error(spec.warnIfEmpty);
    }
    // Only leaving it forward (Enter, Tab) ends the row: a click back into
    // another of its fields goes on editing it, nothing written.
    if (spec.savesRow && focusChangeReason() == Qt::TabFocusReason)
        focusField(grid());
    return true;
}

QLineEdit* DescribedTableForm::companion(const QString& name) const
{
    // An empty name finds nothing, without a search.
    return name.isEmpty() ? nullptr : findChild<QLineEdit*>(name);
}

void DescribedTableForm::insertKeyLookup(std::size_t index)
{
    // The index is a position in m_member.fields. A column without a width in listWidths gets
    // width 0.
    const FieldDescription& spec = m_member.fields[index];
    kv::db::Dataset& list = m_context.dataset(spec.lookup->dataset);
    std::vector<kv::ui::GridColumn> columns;
    for (std::size_t i = 0; i < spec.lookup->listColumns.size(); ++i) {
        const auto& [column, title] = spec.lookup->listColumns[i];
        columns.push_back({column, title, i < spec.lookup->listWidths.size() ? spec.lookup->listWidths[i] : 0, {}});
    }
    kv::ui::LookupDialog dialog(list, std::move(columns), this);
    if (dialog.exec() != QDialog::Accepted)
        return; // Cancel: the field keeps what it had
    // On acceptance a browsed row goes into edit, and the field takes the lookup column's value
    // from the list's chosen row.
    kv::ui::guarded([&] {
        if (table().state() == DatasetState::Browse)
            table().edit();
        table().setValue(spec.column, list.value(spec.lookup->column));
    });
}

void DescribedTableForm::addCodeLookup(const QString& field, const QString& list, const QString& listColumn,
                                       std::vector<kv::ui::GridColumn> columns, std::function<void()> chosen)
{
    // A field unknown to the member, or without a control, gets no lookup.
    const FieldDescription* spec = m_member.field(field);
    QWidget* edit = control(field);
    if (!spec || !edit)
        return;
    edit->setToolTip(QString::fromUtf8("Tecla <Insert>, Procurar"));
    const QString column = spec->column;
    kv::ui::addFieldAction(edit, QStringLiteral("&Procurar"), QKeySequence(Qt::Key_Insert),
                           [this, list, listColumn, columns, column, chosen] {
                               kv::db::Dataset& rows = m_context.dataset(list);
                               // The lookup does nothing unless its list is open and a row is
                               // being typed; unlike insertKeyLookup it starts no edit. The chosen
                               // callback runs after the value is written.
                               if (!rows.isOpen() || !editing(table()))
                                   return;
                               kv::ui::LookupDialog dialog(rows, columns, this);
                               if (dialog.exec() != QDialog::Accepted)
                                   return;
                               table().setValue(column, rows.value(listColumn));
                               if (chosen)
                                   chosen();
                           });
}

QWidget* DescribedTableForm::addSideDoor(const QString& field, const QString& door, const QString& hint,
                                         const QString& form, const QStringList& datasets,
                                         std::function<void()> afterwards)
{
    // The button goes beside the field; a click hands the named datasets to the form it opens,
    // then runs afterwards if given.
    kv::ui::GlyphButton* button = sideDoorButton(door, this);
    button->SetHint(hint);
    placeBeside(field, button);
    connect(button, &kv::ui::GlyphButton::clicked, this, [this, form, datasets, afterwards] {
        std::vector<kv::db::Dataset*> shared;
        for (const QString& name : datasets)
            shared.push_back(&m_context.dataset(name));
        kv::ui::openFromSideDoor(m_context.forms(), this, form, shared);
        if (afterwards)
            afterwards();
    });
    return button;
}

void DescribedTableForm::placeBeside(const QString& field, QWidget* extra)
{
    // The extra widget goes right after the field's last widget in its line: its side door if it
    // has one, else the field itself. For an unknown field, or one without a control, it is not
    // placed and stays only with its parent.
    QWidget* target = control(field);
    for (std::size_t i = 0; i < m_member.fields.size() && target; ++i) {
        if (m_member.fields[i].name != field)
            continue;
        QWidget* last = m_sideDoors[i] ? m_sideDoors[i] : m_fieldWidgets[i];
        const auto lines = last->parentWidget()->findChildren<QHBoxLayout*>();
        for (QHBoxLayout* line : lines) {
            const int at = line->indexOf(last);
            if (at >= 0) {
                line->insertWidget(at + 1, extra);
                return;
            }
        }
    }
}

void DescribedTableForm::openSideDoor(const LookupSpec& lookup)
{
    // The side door's form receives the lookup's dataset.
    kv::ui::openFromSideDoor(m_context.forms(), this, lookup.form, {&m_context.dataset(lookup.dataset)});
}

void registerTableForms(const std::vector<TableDescription>& members, kv::shell::FormContext& context,
                        kv::ui::FormRegistry& forms)
{
    // Each factory holds the member and the context by reference, so both must outlive the
    // registry. A member's own form factory replaces the described form.
    for (const TableDescription& member : members)
        forms.add(member.formClass, [&context, &member](QWidget* parent) -> QDialog* {
            return member.form ? member.form(member, context, parent) : new DescribedTableForm(member, context, parent);
        });
}

} // namespace kv::tableforms
