/*
 * Registers the production forms under their class names in the form registry, each with a factory
 * that builds the form around the session's form context, and then registers the production
 * reports. Two deletion/generation kinds are added to the session's two-database kinds before the
 * forms that use them. Several forms are registered once per model or variant through small loops,
 * and each factory captures the model by value.
 */
#include "production/forms/ProductionForms.h"

#include "platform/report/ReportRegistry.h"
#include "platform/ui/FormRegistry.h"
#include "production/core/ProductionClosing.h"
#include "production/forms/OrderClosingForm.h"
#include "production/forms/OrderConsultationForm.h"
#include "production/forms/OrderIssueForm.h"
#include "production/forms/OrderFormOpener.h"
#include "production/forms/PurchaseOrderReport.h"
#include "production/forms/RequirementListReport.h"
#include "production/forms/RequirementsScreen.h"
#include "production/forms/RequisitionReport.h"
#include "production/forms/StatisticsListReport.h"
#include "production/forms/StockMapReports.h"
#include "production/forms/OrderGenerationForm.h"
#include "production/forms/ConsumptionForecastForm.h"
#include "production/forms/CustomerStockMapForm.h"
#include "production/print/OrderDocumentReports.h"
#include "shell/FormContext.h"
#include "shell/Session.h"

namespace kv::production {

void registerProductionForms(kv::shell::Session& session, kv::ui::FormRegistry& forms)
{
    // A later process completes a customer-order line's mark this one left undone.
    session.twoDatabaseKinds().add(OrderGeneration::kind());
    // Every factory captures this reference, so the session's form context must outlive any use of
    // the registered factories.
    kv::shell::FormContext& context = session.formContext();
    forms.add(OrderGenerationForm::kClassName, [&context](QWidget* parent) -> QDialog* {
        return new OrderGenerationForm(context, context.twoDatabaseWork(), parent);
    });
    session.twoDatabaseKinds().add(OrderConsultation::deletionKind());
    // Both consultation models share one form class. Slots is registered as "TORCF101" and PerLine
    // as "TORCF105", each with openers built for its own model.
    for (const OrderModel model : {OrderModel::Slots, OrderModel::PerLine})
        forms.add(model == OrderModel::Slots ? QStringLiteral("TORCF101") : QStringLiteral("TORCF105"),
                  [&context, model](QWidget* parent) -> QDialog* {
                      return new OrderConsultationForm(model, context, orderFormOpeners(model, context), parent);
                  });
    // Opened by their class names they show no order.
    forms.add(QStringLiteral("TORCF101A"), [&context](QWidget* parent) -> QDialog* {
        return newFillingForm(OrderModel::Slots, context, SelectedOrder{}, parent);
    });
    forms.add(QStringLiteral("TORCF105A"), [&context](QWidget* parent) -> QDialog* {
        return newFillingForm(OrderModel::PerLine, context, SelectedOrder{}, parent);
    });
    // This name matches OrderQuoteForm::kClassName. With an empty SelectedOrder the view has no
    // real quote number to read.
    forms.add(QStringLiteral("TORCF101B"),
              [&context](QWidget* parent) -> QDialog* { return newQuoteView(context, SelectedOrder{}, parent); });
    // Both order tables use OrderIssueForm: "TORCF102" builds it for the detail model and
    // "TORCF106" for model "T", each receiving the context's installation as a pointer.
    for (const auto& [className, model] :
         {std::pair{"TORCF102", IssueModel::Detail}, std::pair{"TORCF106", IssueModel::ModelT}})
        forms.add(QString::fromLatin1(className), [&context, model](QWidget* parent) -> QDialog* {
            return new OrderIssueForm(model, context, &context.installation(), parent);
        });
    forms.add(ConsumptionForecastForm::kClassName,
              [&context](QWidget* parent) { return new ConsumptionForecastForm(context, parent); });
    forms.add(CustomerStockMapForm::kClassName,
              [&context](QWidget* parent) { return new CustomerStockMapForm(context, parent); });
    // "TORCF107" closes whole orders and "TORCF108" closes order slots, both through
    // OrderClosingForm.
    for (const auto& [className, model] :
         {std::pair{"TORCF107", ClosingModel::WholeOrders}, std::pair{"TORCF108", ClosingModel::OrderSlots}})
        forms.add(QString::fromLatin1(className), [&context, model](QWidget* parent) -> QDialog* {
            return new OrderClosingForm(model, context, parent);
        });
    // Each requirements variant carries its own class name and is captured by value, so every
    // screen receives its own variant.
    for (const RequirementsScreenVariant& variant :
         {RequirementsScreenVariant::requisition(), RequirementsScreenVariant::manufacture()})
        forms.add(variant.className, [&context, variant](QWidget* parent) -> QDialog* {
            return new RequirementsScreen(context, variant, parent);
        });
    // Reports go into the program-wide registry as the final step of form registration.
    registerProductionReports(kv::report::ReportRegistry::program());
}

// Can also be called on its own to register only the reports into a given registry.
void registerProductionReports(kv::report::ReportRegistry& reports)
{
    registerOrderDocumentReports(reports);
    StockMapReports::registerReports(reports);
    // Two requisition keys share one caption. The captured flag picks colours-and-sizes runs for
    // one key and dimension runs for the other.
    for (const bool coloursAndSizes : {true, false})
        reports.addRuns(coloursAndSizes ? RequisitionReport::kColoursAndSizes : RequisitionReport::kDimensions,
                        RequisitionReport::kCaption,
                        [coloursAndSizes](const RequisitionReport::Input& input, const kv::report::ReportContext&) {
                            return RequisitionReport::runs(coloursAndSizes, input);
                        });
    // The purchase order report registers a run function, while the two list reports below
    // register build functions under their titles.
    reports.addRuns(PurchaseOrderReport::kKey, PurchaseOrderReport::kCaption, PurchaseOrderReport::runs);
    reports.add(RequirementListReport::kKey, RequirementListReport::kTitle, RequirementListReport::build);
    reports.add(StatisticsListReport::kKey, StatisticsListReport::kTitle, StatisticsListReport::build);
}

} // namespace kv::production
