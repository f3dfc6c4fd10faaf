#pragma once

#include <QPageLayout>
#include <QString>
#include <vector>

namespace kv::report {

class Report;
class ReportContext;
struct ListFooter;

// The title block and the page footer of the table lists, drawn one way for
// every family (the costing tables' lists, the commercial tables', the
// customisation tables'), so that a list reads as the same program's
// whichever form printed it. Each list keeps its own texts: its title, what
// stands beside it, the caption of its date.
class ListLook {
public:
    // A line at the right of the title block: the list's range or order,
    // a caption and the value after it (the value's element is `name`).
    struct Aside {
        QString caption;
        QString value;
        QString name;
    };

    // The page of every list: A4 in the list's orientation, the same margins, the page header and footer on the first
    // and last pages too. A list's title and footer stand where every other list's do only on the same page.
    static void setPage(Report& list, QPageLayout::Orientation orientation);

    // The title block, first in the page header of every list the program
    // prints: the title at the left of its room (element "Titulo", narrowed
    // to its room when long), the `aside` lines one under the other at the
    // right and a rule under them all. With a `logo` file that exists, the company's logo stands at the
    // left (element "Logo") and the title's room starts beside it. Sets the
    // header band's height to the block's; returns it, in millimetres: a list
    // with more to say in its heading (its limits) says it under the block.
    static double addTitle(Report& list, const QString& title, const std::vector<Aside>& aside = {},
                           const QString& logo = {});

    // The page footer: a rule; "Empresa : " and the company (element
    // "Label_Empresa"), under it "Data : " and the date and time, under that
    // the login's footer text ("Label_Rodape"); at the right "Página : " and
    // the page number. The company and the footer text are filled before
    // each printing from the context's `ListFooter`.
    static void addFooter(Report& list, const ReportContext& context);
    // The same footer with its company and footer text given by the list's
    // caller rather than by its context.
    static void addFooter(Report& list, const ListFooter& texts);

    // The room, in millimetres, the aside lines take at the right of the
    // title block.
    static constexpr double AsideWidth = 60;
};

} // namespace kv::report
