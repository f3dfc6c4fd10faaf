/*
 * Defines three material tables: varnishes, laminating film and window PVC. Each is built by
 * materialMember from a MaterialNames list of form class, caption, table, rights program, units,
 * price caption, dialog, report and titles. The film and PVC members then get a different report
 * title through withReportCaption.
 */
#include "costing/forms/MaterialMember.h"
#include "costing/forms/members/MemberDescriptions.h"

namespace kv::costing {

using kv::tableforms::TableDescription;

TableDescription varnishesMember()
{
    return materialMember({QStringLiteral("TORCF003"), QStringLiteral("Tabela de Vernizes"), QStringLiteral("VERNIZES"),
                           QStringLiteral("Vernizes"), QStringLiteral("( Grs )"), QStringLiteral("Preço Kg : "),
                           QStringLiteral("TORCFSPR003"), QStringLiteral("TORCFPR003"),
                           QStringLiteral("Tabela de Vernizes"), QStringLiteral("Preço")});
}

namespace {

// The film and PVC reports print a shorter title than their caption.
TableDescription withReportCaption(TableDescription member, const QString& caption)
{
    // The member is taken by value, so only the returned copy has the new title; the rest of the
    // description is untouched.
    member.report.reportTitle = caption;
    return member;
}

} // namespace

TableDescription laminatingFilmMember()
{
    const MaterialNames names{QStringLiteral("TORCF005"),
                              QStringLiteral("Filme para Plasticizar"),
                              QStringLiteral("FILMEPLAS"),
                              QStringLiteral("Filme de Plasticizar"),
                              QStringLiteral("Grs"),
                              QStringLiteral("Preço Kg : "),
                              QStringLiteral("TORCFSPR005"),
                              QStringLiteral("TORCFPR005"),
                              QStringLiteral("Filme para Plasticizar"),
                              QStringLiteral("Preço (Kg)")};
    return withReportCaption(materialMember(names), QStringLiteral("Tabela de Filme para Plasticizar"));
}

TableDescription windowPvcMember()
{
    const MaterialNames names{QStringLiteral("TORCF006"),    QStringLiteral("Tabela de PVC Janelas"),
                              QStringLiteral("PVC"),         QStringLiteral("PVC Janelas"),
                              QStringLiteral("Grs"),         QStringLiteral("Preço Kg : "),
                              QStringLiteral("TORCFSPR006"), QStringLiteral("TORCFPR006"),
                              QStringLiteral("PVC Janelas"), QStringLiteral("Preço (Kg)")};
    return withReportCaption(materialMember(names), QStringLiteral("Tabela de PVC Janelas"));
}

} // namespace kv::costing
