/*
 * Builds the table description shared by the materials priced per area from one `MaterialNames`
 * bundle. The bundle supplies the form and rights names, the edit fields with the consumption
 * suffix, the browsing grid, the article link, the list report columns and the list print dialog,
 * all tied to the same table. `inksMember` is the one caller shown, filling the bundle with the
 * inks' names.
 */
#include "costing/forms/MaterialMember.h"

#include "costing/forms/ListPrintDialog.h"
#include "costing/forms/members/MemberParts.h"

namespace kv::costing {

ArticleLinkSpec materialArticles()
{
    ArticleLinkSpec link;
    // DESIGNACAO is taken from the article's own DESIGNACAO; the PRECO entry has no source column
    // and its flag is set.
    link.copied = {{QStringLiteral("DESIGNACAO"), QStringLiteral("DESIGNACAO")}, {QStringLiteral("PRECO"), {}, true}};
    return link;
}

TableDescription materialMember(const MaterialNames& names)
{
    // The common costing form built for this table carries the rights program, and the material
    // fields and grid are layered on it.
    TableDescription m = costingTable(names.formClass, names.caption, names.table, names.rightsProgram);

    FieldDescription grams =
        editField(QStringLiteral("Edit_Gramagem"), QStringLiteral("GRAMAGEM"), QStringLiteral("Consumo P/ M2 : "),
                  FieldRule::notEmpty(QStringLiteral("Gramagem Inválida !!!")));
    grams.suffix = names.consumptionSuffix;
    m.fields = {articleField(), designationField(), grams,
                editField(QStringLiteral("Edit_Preco"), QStringLiteral("PRECO"), names.priceCaption,
                          FieldRule::notEmpty(QStringLiteral("Preco Inválido !!!")))};
    // Leaving the grid puts focus back on the article field.
    m.focusAfterGridExit = QStringLiteral("Edit_Artigo");

    m.grid = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 6},
              {QStringLiteral("ARTIGO"), QStringLiteral("Artigo Nº"), 16},
              {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40},
              {QStringLiteral("GRAMAGEM"), QStringLiteral("Gram."), 8, Figure::Grams},
              {QStringLiteral("PRECO"), QStringLiteral("Preço"), 12, Figure::Money}};
    m.behaviours.push_back(articleLink(materialArticles()));

    // The report class and its title name the list; the title is given twice, as the report takes
    // it in two places.
    m.report = {names.reportClass,
                names.reportTitle,
                names.reportTitle,
                {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 15, Qt::AlignRight},
                 {QStringLiteral("Referência"), QStringLiteral("ARTIGO"), 34},
                 {QStringLiteral("Designação do artigo"), QStringLiteral("DESIGNACAO"), 82},
                 {QStringLiteral("Gram.M2"), QStringLiteral("GRAMAGEM"), 25, Qt::AlignRight},
                 ListColumn{names.priceTitle, QStringLiteral("PRECO"), 32, Qt::AlignRight}}};
    // The list print dialog prints from the same table the form edits.
    setListPrint(m, {names.dialogClass, names.table});
    return m;
}

TableDescription inksMember()
{
    // The bundle is filled by position, so the strings must follow `MaterialNames`' member order.
    // Swapping two of them still compiles and silently puts a caption or class name in the wrong
    // place.
    return materialMember({QStringLiteral("TORCF002"), QStringLiteral("Tabela de Tintas"), QStringLiteral("TINTAS"),
                           QStringLiteral("Tintas"), QStringLiteral("( Grs )"), QStringLiteral("Preço Kg: "),
                           QStringLiteral("TORCFSPR002"), QStringLiteral("TORCFPR002"),
                           QStringLiteral("Tabela de Tintas"), QStringLiteral("Preço")});
}

} // namespace kv::costing
