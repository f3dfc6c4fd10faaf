#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kv::shell {
class FormContext;
}

namespace kv::customers {

struct ArticleSessionState;

// What a new article takes from the quote it is opened for.
struct QuotedArticle {
    QString designation; // DESIGN1
    QString customerReference; // VOSREF
    QString saleUnit; // UNDVND, the conversion and sale units
    double length = 0.0; // COMPRIM, mm
    double width = 0.0; // LARGURA, mm
    double height = 0.0; // ALTURA, mm
    int vatCode = 0; // CODIVA
};

// What the caller gives the article form it opens: the price the new article
// is proposed at (the approved price of the quote being approved) and the
// quote it is filled from; without a quote the form fills nothing from one.
struct ArticleRequest {
    double approvedPrice = 0.0;
    std::optional<QuotedArticle> quote;
};

// Opens the article form `TORCF032ART` modally and returns the code of the
// article it stored; nothing when it was closed without storing one.
using ArticleOpener = std::function<std::optional<QString>(const ArticleRequest& request, QWidget* parent)>;

// The opener of a session: the form takes the session's login state, data
// modules, installation and the registry it opens its side doors from, all
// from `context`, and keeps the article forms' `state` from one opening to
// the next.
ArticleOpener articleOpener(kv::shell::FormContext& context, std::shared_ptr<ArticleSessionState> state);

} // namespace kv::customers
