#pragma once

#include "customers/articleforms/ArticleOpener.h"
#include "customers/forms/CustomerOpener.h"
#include "quotes/approval/core/ApprovalContext.h"

namespace kv::quotes::approval {

// The forms the approval opens at "Confir" to code what its quote lacks: the
// article form for a quote without an article, the customer file for one
// without a customer. An opener left empty codes nothing, and the approval
// stops with its message.
struct ApprovalHandOver {
    kv::customers::ArticleOpener openArticle;
    kv::customers::CustomerOpener openCustomer;
};

// What the article form fills a new article from: the quote's summary row
// and the approved price.
kv::customers::ArticleRequest articleRequest(const ApprovalSummary& summary, double approvedPrice);

// What the customer file fills a new customer from: the quote's summary row.
kv::customers::CustomerRequest customerRequest(const ApprovalSummary& summary);

} // namespace kv::quotes::approval
