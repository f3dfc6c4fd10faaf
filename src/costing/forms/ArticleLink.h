#pragma once

#include "costing/core/ArticleLists.h"
#include "shell/tableforms/TableBehaviour.h"
#include "shell/tableforms/TableDescription.h"

#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace kv::tableforms {
class DescribedTableForm;
}

namespace kv::costing {

using kv::tableforms::DescribedTableForm;

// The link of a table whose rows name a stock article (column ARTIGO): the
// article lists of the form with their condition, the lookups on Insert and
// Ctrl+Insert, the check on leaving the field and the columns a new row takes
// from its article.
struct ArticleLinkSpec {
    QString field = QStringLiteral("Edit_Artigo");
    ArticleListSpec lists;
    std::vector<CopiedColumn> copied;
};

// The article field of a costing table whose rows name a stock article: its
// lists, open while the form is; its lookups on Insert and Ctrl+Insert, its
// check on leaving, and the columns a new row takes from the article chosen.
class ArticleLink : public kv::tableforms::TableBehaviour {
public:
    ArticleLink(DescribedTableForm& form, ArticleLinkSpec spec);
    ~ArticleLink() override;

    bool attach(const kv::tableforms::FieldDescription& field, QWidget* widget) override;
    void opened() override;
    void closed() override;
    bool fieldPassed(const kv::tableforms::FieldDescription& field, QWidget* widget) override;

private:
    // The lookup in numeric or alphabetic order: the article chosen with OK
    // goes into the row.
    void lookup(bool alphabetic);

    DescribedTableForm& m_form;
    const ArticleLinkSpec m_spec;
    std::unique_ptr<ArticleLists> m_lists;
};

// The member's article field served by an ArticleLink for each opening of its form.
kv::tableforms::Behaviour articleLink(ArticleLinkSpec spec);

} // namespace kv::costing
