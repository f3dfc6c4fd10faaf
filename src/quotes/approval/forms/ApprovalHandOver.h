#pragma once

#include "customers/articleforms/ArticleOpener.h"
#include "customers/forms/CustomerOpener.h"

namespace kv::quotes::approval {

// The forms the approval opens at "Confir" to code what its quote lacks: the
// article form for a quote without an article, the customer file for one
// without a customer. An opener left empty codes nothing, and the approval
// stops with its message.
struct ApprovalHandOver {
    kv::customers::ArticleOpener openArticle;
    kv::customers::CustomerOpener openCustomer;
};

} // namespace kv::quotes::approval
