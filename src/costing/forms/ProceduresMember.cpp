/*
 * Describes the procedures table PROCMAS for the shared table form: one designation field with its
 * own caption, a grid of number and designation, and a code-order list print.
 */
#include "costing/forms/ProceduresMember.h"

#include "costing/forms/members/MemberParts.h"
#include "shell/tableforms/DescribedTableForm.h"

#include "costing/core/ProcedureLines.h"

namespace kv::costing {

TableDescription proceduresMember()
{
    const QString table = QStringLiteral("PROCMAS");
    TableDescription m = costingTable(QStringLiteral("TORCF013"), QStringLiteral("Tabela de Procedimentos"), table,
                                      QStringLiteral("Procedimentos"));

    FieldDescription designation = designationField();
    designation.caption = QStringLiteral("Procedimento : ");
    m.fields = {designation};
    m.focusAfterGridExit = designation.name;
    m.grid = {{QStringLiteral("CODIGO"), QStringLiteral("Procedim.Nº"), 8},
              {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 30}};
    // Deleting goes through deleteProcedure with the current row's CODIGO read as an int, so the
    // procedure's lines go with it. A code that is not a number reads as 0.
    m.hooks.deleteRow = [](DescribedTableForm& form) {
        deleteProcedure(*form.context().application(), form.table().value(QStringLiteral("CODIGO")).toInt());
    };

    printOrderOnly(m, QStringLiteral("013"), table,
                   {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 20, Qt::AlignRight},
                    {QStringLiteral("Procedimento"), QStringLiteral("DESIGNACAO"), 90}});
    return m;
}

} // namespace kv::costing
