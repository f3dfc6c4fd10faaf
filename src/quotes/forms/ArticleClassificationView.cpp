#include "quotes/forms/ArticleClassificationView.h"

#include "platform/ui/FieldWidth.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>

namespace kv::quotes {

ArticleClassificationView::ArticleClassificationView(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(1);
    for (int n = 1; n <= 9; ++n) {
        auto*& name = LabelArtigo[n - 1];
        name = new QLabel(QStringLiteral("Custom %1 :").arg(n));
        name->setObjectName(QStringLiteral("LabelArtigo%1").arg(n));
        // The table names are up to 15 characters.
        name->setMinimumWidth(name->fontMetrics().averageCharWidth() * 16);
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto*& code = Edit_Custom[n - 1];
        // Shown only, in the sunken boxes of the page's other values.
        code = new QLabel;
        code->setObjectName(QStringLiteral("Edit_Custom%1").arg(n));
        kv::ui::setValueBox(code);
        code->setMinimumWidth(code->fontMetrics().averageCharWidth() * 5 + 8);
        auto*& value = Label_NomeCustom[n - 1];
        value = new QLabel;
        value->setObjectName(QStringLiteral("Label_NomeCustom%1").arg(n));
        kv::ui::setValueBox(value);
        value->setMinimumWidth(value->fontMetrics().averageCharWidth() * 21 + 8);
        grid->addWidget(name, n - 1, 0);
        grid->addWidget(code, n - 1, 1);
        grid->addWidget(value, n - 1, 2);
    }
    m_none = new QLabel(this);
    m_none->setObjectName(QStringLiteral("Label_SemClassificacao"));
    m_none->setWordWrap(true);
    m_none->setMargin(6);
    grid->addWidget(m_none, 9, 0, 1, 4, Qt::AlignTop);
    grid->setColumnStretch(3, 1);
    // The lines keep their height however tall the page: room to spare stays below them.
    grid->setRowStretch(10, 1);
    // No article yet: no table to caption a line.
    showArticle({});
}

void ArticleClassificationView::showArticle(const ClassifiedArticle& article)
{
    for (int n = 0; n < 9; ++n) {
        // A table the group lacks has no name to caption its code: no row.
        const bool table = !article.tableNames[n].isEmpty();
        for (QWidget* part : {static_cast<QWidget*>(LabelArtigo[n]), static_cast<QWidget*>(Edit_Custom[n]),
                              static_cast<QWidget*>(Label_NomeCustom[n])})
            part->setVisible(table);
        LabelArtigo[n]->setText(article.tableNames[n]);
        Edit_Custom[n]->setText(article.found ? QString::number(article.codes[n]) : QString());
        Label_NomeCustom[n]->setText(article.valueNames[n]);
    }
    const bool any = std::any_of(std::begin(article.tableNames), std::end(article.tableNames),
                                 [](const QString& name) { return !name.isEmpty(); });
    m_none->setText(article.found ? QStringLiteral("O artigo deste orçamento não tem tabelas de classificação.")
                                  : QStringLiteral("Escolha na lista um orçamento de um artigo do ficheiro: a sua "
                                                   "classificação aparece aqui."));
    m_none->setVisible(!any);
}

} // namespace kv::quotes
