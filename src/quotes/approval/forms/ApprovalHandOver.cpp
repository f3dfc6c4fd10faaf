/*
 * Turns a quote's summary row into the requests that the customers' article form and customer file
 * fill a new record from. The article request also carries the approved price.
 */
#include "quotes/approval/forms/ApprovalHandOver.h"

namespace kv::quotes::approval {

kv::customers::ArticleRequest articleRequest(const ApprovalSummary& summary, double approvedPrice)
{
    // The approved price goes beside the quoted article, not inside it. Every summary value is
    // passed on as it stands.
    return {approvedPrice,
            kv::customers::QuotedArticle{summary.articleDesignation, summary.customerReference, summary.saleUnit,
                                         summary.length, summary.width, summary.height, summary.vatCode}};
}

kv::customers::CustomerRequest customerRequest(const ApprovalSummary& summary)
{
    // No salesman (0) is left empty in the customer, where it must be chosen.
    return {kv::customers::QuotedCustomer{summary.customerName, summary.address1, summary.address2, summary.postalCode,
                                          summary.paymentCondition,
                                          summary.salesman != 0 ? std::optional<int>(summary.salesman) : std::nullopt}};
}

} // namespace kv::quotes::approval
