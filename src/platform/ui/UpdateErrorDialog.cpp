#include "platform/ui/UpdateErrorDialog.h"

#include "platform/db/DbError.h"
#include "platform/ui/FieldText.h"
#include "platform/ui/FormColours.h"
#include "platform/ui/TitleBar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace kv::ui {

using kv::db::UpdateAction;
using kv::db::UpdateKind;

namespace {
enum Answer { RetryAnswer = 100, SkipAnswer = 101 };
}

UpdateErrorDialog::UpdateErrorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UpdateErrorForm"));
    setWindowTitle(QStringLiteral("Erro de actualização no Servidor"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, formColour());
    setPalette(palette);
    setAutoFillBackground(true);

    m_updateType = new QLabel(this);
    m_updateType->setObjectName(QStringLiteral("UpdateType"));
    m_errorText = new QLabel(this);
    m_errorText->setObjectName(QStringLiteral("ErrorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setMinimumSize(265, 78);
    m_errorText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_updateData = new QTableWidget(0, 2, this);
    m_updateData->setObjectName(QStringLiteral("UpdateData"));
    m_updateData->setHorizontalHeaderLabels({QStringLiteral("New Value"), QStringLiteral("Old Value")});
    m_updateData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each value beside the name of its field: a record of many fields,
    // most of them empty, would otherwise read as an empty grid.
    m_updateData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_updateData->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_updateData->verticalHeader()->setDefaultSectionSize(15);
    m_updateData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_updateData->setColumnWidth(0, 166);
    m_updateData->setColumnWidth(1, 169);
    m_updateData->horizontalHeader()->setStretchLastSection(true);
    m_updateData->setMinimumWidth(166 + 169 + 24);

    auto* retry = new QPushButton(QStringLiteral("&Repetir"), this);
    retry->setObjectName(QStringLiteral("RetryButton"));
    auto* ignore = new QPushButton(QStringLiteral("&Ignorar"), this);
    ignore->setObjectName(QStringLiteral("IgnoreButton"));
    auto* abort = new QPushButton(QStringLiteral("&Abortar"), this);
    abort->setObjectName(QStringLiteral("AbortButton"));
    connect(retry, &QPushButton::clicked, this, [this] { done(RetryAnswer); });
    connect(ignore, &QPushButton::clicked, this, [this] { done(SkipAnswer); });
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Tipo Actualização :"), this), 0, 0);
    form->addWidget(m_updateType, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Mensagem Erro :"), this), 1, 0, Qt::AlignTop);
    form->addWidget(m_errorText, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(retry);
    buttons->addWidget(ignore);
    buttons->addWidget(abort);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_updateData, 1);
    layout->addLayout(buttons);
    // Its size of old, wider where the desktop needs room for the whole title.
    setFixedSize(std::max(387, titleBarWidth(this)), 381);
}

QString UpdateErrorDialog::updateKindText(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modified: return QStringLiteral("Modified");
    case UpdateKind::Inserted: return QStringLiteral("Inserted");
    case UpdateKind::Deleted: return QStringLiteral("Deleted");
    }
    return {};
}

void UpdateErrorDialog::fill(kv::db::Dataset& dataset, const kv::db::DbError& error, UpdateKind kind)
{
    m_updateType->setText(updateKindText(kind));
    m_errorText->setText(error.fullText());
    m_updateData->clearContents();
    // A changed record lists only the fields this workstation changed, as
    // the user reads them: the others "Repetir" leaves as the database holds
    // them, and listing them under "New Value" would say otherwise.
    QStringList shown;
    if (kind == UpdateKind::Modified)
        shown = dataset.changedFields();
    else
        for (int index = 0; index < dataset.fieldCount(); ++index)
            shown << dataset.fieldDef(index).name;
    m_updateData->setRowCount(static_cast<int>(shown.size()));
    for (int row = 0; row < static_cast<int>(shown.size()); ++row) {
        kv::db::Field field = dataset.field(shown[row]);
        const kv::db::FieldType type = field.type();
        const QVariant newValue = kind == UpdateKind::Deleted ? QVariant() : field.value();
        m_updateData->setItem(row, 0, new QTableWidgetItem(fieldText(type, newValue)));
        m_updateData->setItem(row, 1, new QTableWidgetItem(fieldText(type, field.valueInDatabase())));
        m_updateData->setVerticalHeaderItem(row, new QTableWidgetItem(dataset.displayLabel(field.name())));
    }
    // The new value as wide as the longest, at the least as designed; the old
    // value has the rest.
    // A few pixels over the value's width: the delegate elides by its fraction.
    m_updateData->resizeColumnToContents(0);
    m_updateData->setColumnWidth(0, std::max(166, m_updateData->columnWidth(0) + 3));
    m_updateData->resizeColumnToContents(1);
    m_updateData->setColumnWidth(1, std::max(169, m_updateData->columnWidth(1) + 3));
    // Wider than of old by the names of the fields, so that both values keep
    // their designed widths.
    const int names = m_updateData->verticalHeader()->sizeHint().width();
    const int grid = names + m_updateData->columnWidth(0) + m_updateData->columnWidth(1)
                     + m_updateData->verticalScrollBar()->sizeHint().width() + 2 * m_updateData->frameWidth();
    const QMargins margins = layout()->contentsMargins();
    setFixedSize(std::max({387, titleBarWidth(this), grid + margins.left() + margins.right()}), 381);
}

UpdateAction UpdateErrorDialog::HandleError(kv::db::Dataset& dataset, const kv::db::DbError& error, UpdateKind kind)
{
    fill(dataset, error, kind);
    QPointer<UpdateErrorDialog> self(this);
    const int answer = exec();
    if (!self)
        return UpdateAction::Abort;
    if (answer == RetryAnswer)
        return UpdateAction::Retry;
    if (answer == SkipAnswer)
        return UpdateAction::Skip;
    return UpdateAction::Abort;
}

kv::db::UpdateErrorHandler UpdateErrorDialog::handler()
{
    QPointer<UpdateErrorDialog> self(this);
    return [self](kv::db::Dataset& dataset, const kv::db::DbError& error, UpdateKind kind) {
        return self ? self->HandleError(dataset, error, kind) : UpdateAction::Abort;
    };
}

} // namespace kv::ui
