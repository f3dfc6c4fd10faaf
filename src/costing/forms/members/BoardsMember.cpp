/*
 * Describes the boards table PAPEIS for the shared table form: article, designation, sheet format,
 * grammage, price and two one-letter type codes, each code shown with its meaning in a label
 * beside it. The article link copies columns from the chosen article into the row as boardArticles
 * lists them. The type labels are refreshed as each row is shown and as a type field is left. The
 * list print spells out the format and both types through their own text functions.
 */
#include "costing/core/CodeMeanings.h"
#include "shell/tableforms/DescribedTableForm.h"
#include "costing/forms/members/MemberDescriptions.h"
#include "costing/forms/members/MemberParts.h"
#include "costing/forms/ListPrintDialog.h"

#include "platform/report/FieldFormat.h"
#include "platform/report/RowSource.h"

#include <QLabel>

namespace kv::costing {

namespace {

// Names of the labels beside the paper and calculation type fields, shared by those fields' own
// checks and by the row-shown hook.
const QString PaperLabel = QStringLiteral("Label_Tipopap");
const QString CalculationLabel = QStringLiteral("Label_TipoCalc");

// A one-letter type field, upper-cased, whose meaning shows in a label beside it.
FieldDescription typeField(const QString& name, const QString& column, const QString& caption, const QString& hint,
                           const QString& label, const std::vector<CodeMeaning>& meanings, const QString& message)
{
    FieldDescription field = editField(name, column, caption);
    field.hint = hint;
    field.upperCase = true;
    field.nameLabel = label;
    // The label is cleared first, so a refused code leaves it blank. An empty meaning for the
    // upper-cased text is refused with the field's message. Otherwise the meaning is shown and the
    // focus may move on.
    field.onExit = [name, label, &meanings, message](DescribedTableForm& form) {
        setLabel(form, label, {});
        const QString text = meaningOf(meanings, fieldText(form, name));
        if (text.isEmpty()) {
            form.refuse(message);
            return false;
        }
        setLabel(form, label, text);
        return true;
    };
    return field;
}

// Gives a column's value as text, for the list's type columns.
QString columnText(const kv::report::RowView& row, const char* column)
{
    return row.value(QString::fromLatin1(column)).toString();
}

} // namespace

ArticleLinkSpec boardArticles()
{
    // Boards are bought as any kind of article but a service; a new row
    // takes the sheet format from its article too.
    ArticleLinkSpec link;
    // Only articles whose type is not 3 are offered, and their COMPRIM and LARGURA are read as
    // numbers.
    link.lists.condition = {ArticleTypeCondition::Op::NotEqual, 3};
    link.lists.numericColumns << QStringLiteral("COMPRIM") << QStringLiteral("LARGURA");
    // Each pair names the board column and the article column it takes its value from. A new board
    // thus gets the article's COMPRIM as COMPRI and its LARGURA as LARGUR.
    link.copied = {{QStringLiteral("DESIGNACAO"), QStringLiteral("DESIGNACAO")},
                   {QStringLiteral("PRECO"), {}, true},
                   {QStringLiteral("COMPRI"), QStringLiteral("COMPRIM")},
                   {QStringLiteral("LARGUR"), QStringLiteral("LARGURA")}};
    return link;
}

TableDescription boardsMember()
{
    const QString caption = QStringLiteral("Micro; Canal B; Placa; Cartolinas");
    const QString table = QStringLiteral("PAPEIS");
    TableDescription m = costingTable(QStringLiteral("TORCF001"), caption, table, caption);

    // One not-empty rule shared by length and width, so both refuse with the same message.
    const FieldRule size = FieldRule::notEmpty(QStringLiteral("Medida Inválida !!!"));
    FieldDescription width =
        editField(QStringLiteral("Edit_Largur"), QStringLiteral("LARGUR"), QStringLiteral("x"), size);
    width.besidePrevious = true; // on the line of the length
    m.fields = {articleField(),
                designationField(),
                editField(QStringLiteral("Edit_Compri"), QStringLiteral("COMPRI"),
                          QStringLiteral("Fomato : (Comp./Larg.) "), size),
                width,
                editField(QStringLiteral("Edit_Gramagem"), QStringLiteral("GRAMAGEM"), QStringLiteral("Gramagem : "),
                          FieldRule::notEmpty(QStringLiteral("Gramagem Inválida !!!"))),
                editField(QStringLiteral("Edit_Preco"), QStringLiteral("PRECO"), QStringLiteral("Preço (KG / M2): "),
                          FieldRule::notEmpty(QStringLiteral("Preco Inválido !!!"))),
                typeField(QStringLiteral("Edit_TipoPap"), QStringLiteral("TIPOPAP"), QStringLiteral("Tipo de Papel : "),
                          QStringLiteral("Digite [P] - Papel ; [C] - Cartolina ..."), PaperLabel, paperTypes(),
                          QStringLiteral("Tipo de Papel Inválido !!!")),
                typeField(QStringLiteral("Edit_TipoCalc"), QStringLiteral("TIPOCALC"),
                          QStringLiteral("Tipo de Cálculo : "),
                          QStringLiteral("Digite [1] - Bobinas ; [2] - Resmas ..."), CalculationLabel,
                          boardCalculations(), QStringLiteral("Tipo de Cálculo Inválido !!!"))};
    // Leaving the grid puts the focus on the article, the first field of the form.
    m.focusAfterGridExit = QStringLiteral("Edit_Artigo");
    // The note spells out the two calculation types: [1] multiplies sheet area, grammage, sheet
    // count and price, while [2] multiplies sheet count by price.
    m.note = QStringLiteral("[1];  Área Plano X Gramagem X Nº de Planos X Preço -- [2];  Nº de Planos X Preço");

    m.grid = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 6},
              {QStringLiteral("ARTIGO"), QStringLiteral("Artigo Nº"), 16},
              {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40},
              {QStringLiteral("COMPRI"), QStringLiteral("Comp."), 7},
              {QStringLiteral("LARGUR"), QStringLiteral("Larg."), 7},
              {QStringLiteral("GRAMAGEM"), QStringLiteral("Gram."), 7},
              {QStringLiteral("TIPOPAP"), QStringLiteral("Papel"), 5},
              {QStringLiteral("PRECO"), QStringLiteral("Preço"), 12, Figure::Money},
              {QStringLiteral("TIPOCALC"), QStringLiteral("Cálculo"), 7}};

    m.behaviours.push_back(articleLink(boardArticles()));

    m.hooks.beforeOpen = [](DescribedTableForm& form) {
        // Length and width share the one format label.
        form.setCaptionLabel(form.control(QStringLiteral("Edit_Largur")),
                             qobject_cast<QLabel*>(form.control(QStringLiteral("Label_Compri"))));
        // True lets the form go on opening.
        return true;
    };
    m.hooks.rowShown = [](DescribedTableForm& form) {
        // With the table closed or empty, the codes are empty, so the labels show what meaningOf
        // gives for an empty code instead of keeping the last row's meaning.
        const bool hasRow = form.table().isOpen() && !form.table().isEmpty();
        const auto code = [&](const char* column) {
            return hasRow ? form.table().value(QString::fromLatin1(column)).toString() : QString();
        };
        setLabel(form, PaperLabel, meaningOf(paperTypes(), code("TIPOPAP")));
        setLabel(form, CalculationLabel, meaningOf(boardCalculations(), code("TIPOCALC")));
    };

    m.report.reportClass = QStringLiteral("TORCFPR001");
    m.report.reportTitle = caption;
    m.report.pageTitle = caption;
    m.report.columns = {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 12, Qt::AlignRight},
                        {QStringLiteral("Referência"), QStringLiteral("ARTIGO"), 27},
                        {QStringLiteral("Designação do artigo"), QStringLiteral("DESIGNACAO"), 55},
                        {QStringLiteral("Formato (CxL) : "),
                         {},
                         26,
                         Qt::AlignLeft,
                         [](const kv::report::RowView& row) {
                             // The format column joins length and width with " x " between them,
                             // each in the default field format.
                             const kv::report::FieldFormat plain;
                             return plain.text(row.value(QStringLiteral("COMPRI"))) + QStringLiteral(" x ")
                                    + plain.text(row.value(QStringLiteral("LARGUR")));
                         }},
                        {QStringLiteral("Gramagem"), QStringLiteral("GRAMAGEM"), 16, Qt::AlignRight},
                        {QStringLiteral("Tipo Papel"),
                         {},
                         18,
                         Qt::AlignLeft,
                         [](const kv::report::RowView& row) { return paperTypeListText(columnText(row, "TIPOPAP")); }},
                        ListColumn{QStringLiteral("Preço"), QStringLiteral("PRECO"), 20, Qt::AlignRight},
                        {QStringLiteral("Tipo Cálculo"), {}, 22, Qt::AlignLeft, [](const kv::report::RowView& row) {
                             // Like the paper type column, the stored code goes through its own
                             // list-text function.
                             return boardCalculationListText(columnText(row, "TIPOCALC"));
                         }}};
    // The list print uses its own report class name and reads PAPEIS.
    setListPrint(m, {QStringLiteral("TORCFSPR001"), table});
    return m;
}

} // namespace kv::costing
