/*
 * Opens the article-coding forms modally and registers them so they can also be opened by class
 * name. runArticleCoding hands back the coding form's result only when that form is accepted.
 * runArticleCountries first adds the article's missing country rows and opens the countries form
 * only when that step gave a result. customisationButtonShown needs both a readable table with a
 * caption and the group's rights. Each registered factory fetches the session's form context at
 * the moment the form is created.
 */
#include "customers/coding/forms/ArticleCodingForms.h"

#include "customers/coding/core/ArticleCountries.h"
#include "customers/coding/core/CustomisationTables.h"
#include "customers/coding/forms/CustomisationListReport.h"
#include "customers/coding/forms/CustomisationTableForm.h"
#include "customers/coding/forms/ArticleCodingForm.h"
#include "customers/coding/forms/ArticleCountriesForm.h"
#include "customers/coding/forms/CustomisationListDialog.h"
#include "platform/ui/Guarded.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportRegistry.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MessageService.h"
#include "shell/Session.h"
#include "shell/tableforms/BaseTableRights.h"
#include "shell/tableforms/DescribedTableForm.h"

namespace kv::customers {

std::optional<CodingResult> runArticleCoding(kv::shell::FormContext& context, QWidget* opener)
{
    ArticleCodingForm form(context, opener);
    // Any outcome other than acceptance, such as the window being closed, yields nullopt, so the
    // caller never receives a partly built result.
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.result();
}

void runCustomisationTable(kv::shell::FormContext& context, QWidget* opener, CustomisationOpener which,
                           const QString& group, const QString& table)
{
    CustomisationTableForm form(context, which, group, table, opener);
    form.exec();
}

bool customisationButtonShown(kv::shell::FormContext& context, const QString& group, const QString& table)
{
    try {
        // A table that is missing, has an empty name or cannot be read hides the button. A
        // database error here is not reported; it only means "not shown".
        const auto found = CustomisationTables(context.invoicing()).read(group, table);
        if (!found || found->name.isEmpty())
            return false;
    } catch (const kv::db::DbError&) {
        return false;
    }
    // The rights check runs only after a caption was found, and it uses the rights program of this
    // group.
    return kv::tableforms::baseTableSideDoorVisible(context, CustomisationTables::rightsProgram(group));
}

bool runArticleCountries(kv::shell::FormContext& context, QWidget* opener, const QString& articleCode)
{
    // A blank or whitespace-only code writes nothing and opens nothing.
    if (articleCode.trimmed().isEmpty())
        return false;
    std::optional<long long> added;
    const bool done = kv::ui::guarded([&] { added = ArticleCountries::addMissing(*context.invoicing(), articleCode); });
    // A failure inside guarded ends here without a message of its own. An empty result from
    // addMissing instead gets the message below.
    if (!done)
        return false;
    if (!added) {
        kv::ui::messages().fail(QStringLiteral("NÃO ABRIU A TABELA DE PAISES !!!"));
        return false;
    }
    ArticleCountriesForm form(context, articleCode, opener);
    form.exec();
    return true;
}

void registerArticleCodingForms(kv::shell::Session& session, kv::ui::FormRegistry& forms)
{
    // The lambda captures the session by reference and asks it for the context each time a form is
    // built, so these factories rely on the session outliving the registry's use of them.
    const auto context = [&session]() -> kv::shell::FormContext& { return session.formContext(); };
    forms.add(ArticleCodingForm::kClassName,
              [context](QWidget* parent) -> QDialog* { return new ArticleCodingForm(context(), parent); });
    // The customisation tables and their print dialog are opened for a group
    // and table through runCustomisationTable; opened by their class names
    // they show none.
    kv::tableforms::registerTableForms(CustomisationTableForm::descriptions(), session.formContext(), forms);
    forms.add(CustomisationListDialog::kClassName, [context](QWidget* parent) -> QDialog* {
        return new CustomisationListDialog(context(), QString(), QString(), {}, parent);
    });
    // The article form opens it for its article through runArticleCountries;
    // opened by its class name it shows no article.
    forms.add(ArticleCountriesForm::kClassName, [context](QWidget* parent) -> QDialog* {
        return new ArticleCountriesForm(context(), QString(), parent);
    });
    // Both lists go into the program's registry, which is where the customisation forms and the
    // print dialog render them from.
    CustomisationListReport::registerReports(kv::report::ReportRegistry::program());
}

} // namespace kv::customers
