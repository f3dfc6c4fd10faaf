#pragma once

#include "costing/core/ArticleLists.h"
#include "costing/forms/CodeTableDescription.h"
#include "shell/tableforms/TableBehaviour.h"

#include <memory>

class QWidget;

namespace kv::costing {

// The article field of a costing table whose rows name a stock article: its
// lists, open while the form is; its lookups on Insert and Ctrl+Insert, its
// check on leaving, and the columns a new row takes from the article chosen.
class ArticleLink : public kv::tableforms::TableBehaviour {
public:
    ArticleLink(DescribedTableForm& form, const ArticleLinkSpec& spec);
    ~ArticleLink() override;

    bool attach(const FieldSpec& field, QWidget* widget) override;
    void opened() override;
    void closed() override;
    bool fieldPassed(const FieldSpec& field, QWidget* widget) override;

private:
    // The lookup in numeric or alphabetic order: the article chosen with OK
    // goes into the row.
    void lookup(bool alphabetic);

    DescribedTableForm& m_form;
    const ArticleLinkSpec& m_spec;
    std::unique_ptr<ArticleLists> m_lists;
};

} // namespace kv::costing
