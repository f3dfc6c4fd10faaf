/*
 * Describes the glues table COLAS together with glueArticles, the article link its rows use. Each
 * row stores a rule code in TIPOCALC and, in the read-only TIPOCALCDES, the meaning of that code.
 * The rule's exit rewrites the meaning, and the report computes it again from the code.
 */
#include "costing/core/CodeMeanings.h"
#include "shell/tableforms/DescribedTableForm.h"
#include "costing/forms/members/MemberDescriptions.h"
#include "costing/forms/members/MemberParts.h"
#include "costing/forms/ListPrintDialog.h"

#include "platform/db/DbError.h"
#include "platform/report/RowSource.h"

namespace kv::costing {

ArticleLinkSpec glueArticles()
{
    ArticleLinkSpec link;
    // The numeric article list also carries COMPRIM and LARGURA.
    link.lists.numericColumns << QStringLiteral("COMPRIM") << QStringLiteral("LARGURA");
    // A new row takes the article's DESIGNACAO into its own DESIGNACAO. PRECO is listed with its
    // own entry settings.
    link.copied = {{QStringLiteral("DESIGNACAO"), QStringLiteral("DESIGNACAO")}, {QStringLiteral("PRECO"), {}, true}};
    return link;
}

TableDescription gluesMember()
{
    const QString glues = QStringLiteral("COLAS");
    TableDescription m =
        costingTable(QStringLiteral("TORCF004"), QStringLiteral("Tabela de Colas"), glues, QStringLiteral("Colas"));

    FieldDescription rule =
        editField(QStringLiteral("Edit_TipoCalc"), QStringLiteral("TIPOCALC"), QStringLiteral("Tipo de Cálculo : "),
                  FieldRule::oneOf(codesOf(glueRules()), QStringLiteral("Tipo de Cálculo Inválido !!!")));
    rule.upperCase = true;
    rule.hint = QStringLiteral("Digite de [1 a 4]");
    rule.helpPanel = QStringLiteral("Panel_TipoCalculo");
    rule.helpLines = glueRuleLines();
    // The formula text goes with the rule each time the rule is left, so a
    // row never keeps the text of a rule it no longer has.
    rule.onExit = [](DescribedTableForm& form) {
        kv::db::Dataset& table = form.table();
        // A rule and text as stored stay so: a move with nothing typed
        // writes nothing.
        if (form.asRead({QStringLiteral("TIPOCALC"), QStringLiteral("TIPOCALCDES")}))
            return true;
        try {
            // setValue needs an editing state, so a table in Browse is put into edit first.
            if (table.state() == kv::db::DatasetState::Browse)
                table.edit();
            // meaningOf maps the code typed in the edit to its text, for example a rule code from
            // 1 to 4 to its formula description.
            table.setValue(QStringLiteral("TIPOCALCDES"),
                           meaningOf(glueRules(), fieldText(form, QStringLiteral("Edit_TipoCalc"))));
        } catch (const kv::db::DbError& error) {
            form.refuse(error.text());
            return false;
        }
        return true;
    };
    FieldDescription formula = editField(QStringLiteral("Edit_TipoCalcDes"), QStringLiteral("TIPOCALCDES"), {});
    // Only the rule's exit fills this field; the user never types in it.
    formula.readOnly = true;
    formula.besidePrevious = true; // what the rule's code stands for, beside it

    m.fields = {articleField(),
                designationField(),
                editField(QStringLiteral("Edit_Gramagem"), QStringLiteral("GRAMAGEM"), QStringLiteral("Consumo M2 : "),
                          FieldRule::notEmpty(QStringLiteral("Gramagem Inválida !!!"))),
                editField(QStringLiteral("Edit_Perc"), QStringLiteral("PERC"), QStringLiteral("( % ) : ")),
                editField(QStringLiteral("Edit_Preco"), QStringLiteral("PRECO"), QStringLiteral("Preço Kg : "),
                          FieldRule::notEmpty(QStringLiteral("Preco Inválido !!!"))),
                rule,
                formula};
    m.focusAfterGridExit = QStringLiteral("Edit_Artigo");

    m.grid = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 6},
              {QStringLiteral("ARTIGO"), QStringLiteral("Artigo Nº"), 16},
              {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40},
              {QStringLiteral("GRAMAGEM"), QStringLiteral("Cons.M2"), 8, Figure::Grams},
              {QStringLiteral("PERC"), QStringLiteral("%"), 6, Figure::Percentage},
              {QStringLiteral("PRECO"), QStringLiteral("Preço"), 12, Figure::Money},
              {QStringLiteral("TIPOCALC"), QStringLiteral("Cálculo"), 7},
              {QStringLiteral("TIPOCALCDES"), QStringLiteral("Rotina de Cálculo"), 45}};

    m.behaviours.push_back(articleLink(glueArticles()));

    m.report = {QStringLiteral("TORCFPR004"),
                QStringLiteral("Tabela de Colas"),
                QStringLiteral("Tabela de Colas"),
                {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 11, Qt::AlignRight},
                 {QStringLiteral("Referência"), QStringLiteral("ARTIGO"), 24},
                 {QStringLiteral("Designação do artigo"), QStringLiteral("DESIGNACAO"), 38},
                 {QStringLiteral("Grs.(M2)"), QStringLiteral("GRAMAGEM"), 14, Qt::AlignRight},
                 {QStringLiteral("(%)"), QStringLiteral("PERC"), 10, Qt::AlignRight},
                 ListColumn{QStringLiteral("Preço (Kg)"), QStringLiteral("PRECO"), 18, Qt::AlignRight},
                 {QStringLiteral("Tipo Cálc."), QStringLiteral("TIPOCALC"), 15, Qt::AlignHCenter},
                 // Worked out from the rule, not read from the stored formula text; the
                 // longest rule on one line.
                 {QStringLiteral("Rotina de Cálculo"), {}, 66, Qt::AlignLeft, [](const kv::report::RowView& row) {
                      return meaningOf(glueRules(), row.value(QStringLiteral("TIPOCALC")).toString());
                  }}}};
    // The options are built directly rather than through orderOnlyOptions, so articleRange is not
    // switched off here.
    setListPrint(m, {QStringLiteral("TORCFSPR004"), glues});
    return m;
}

} // namespace kv::costing
