// A form's handler under the guard: a database error stops the handler with
// one message, what it had written in its transaction is gone, and the form
// stays open for the user to go on.
#include "platform/db/Connection.h"
#include "platform/ui/Form.h"
#include "platform/ui/Guarded.h"
#include "support/Scenario.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using kv::test::FormDriver;
using kv::test::Scenario;

namespace {

// Stores an order and its first line; the line's number is typed.
class OrderForm : public kv::ui::Form {
public:
    int stored = 0;

    explicit OrderForm(kv::db::Connection& db) : m_db(db)
    {
        setObjectName(QStringLiteral("TENCOMENDA"));
        auto* layout = new QVBoxLayout(body());
        m_line = new QLineEdit(body());
        m_line->setObjectName(QStringLiteral("Edit_Linha"));
        layout->addWidget(m_line);
        auto* save = new QPushButton(QStringLiteral("Gravar"), body());
        save->setObjectName(QStringLiteral("BotGravar"));
        layout->addWidget(save);
        connect(save, &QPushButton::clicked, this, [this] { saveOrder(); });
    }

private:
    void saveOrder()
    {
        const bool saved = kv::ui::guarded([&] {
            kv::db::Transaction transaction(m_db);
            m_db.exec(QStringLiteral("INSERT INTO ENCOMENDAS (NUMERO) VALUES (1)"));
            m_db.exec(QStringLiteral("INSERT INTO LINHAS (LINHA) VALUES (:L)"),
                      {{QStringLiteral("L"), m_line->text().toInt()}});
            transaction.commit();
        });
        if (saved)
            ++stored;
    }

    kv::db::Connection& m_db;
    QLineEdit* m_line = nullptr;
};

struct OpenedOrder {
    Scenario scenario;
    std::shared_ptr<kv::db::Connection> db = scenario.emptyDatabase();
    OrderForm* form;
    FormDriver driver;

    OpenedOrder() : form(prepare()), driver(scenario.show(form)) { scenario.settle(); }

    OrderForm* prepare()
    {
        db->exec(QStringLiteral("CREATE TABLE ENCOMENDAS (NUMERO INTEGER PRIMARY KEY)"));
        db->exec(QStringLiteral("CREATE TABLE LINHAS (LINHA INTEGER PRIMARY KEY)"));
        db->exec(QStringLiteral("INSERT INTO LINHAS (LINHA) VALUES (7)"));
        return new OrderForm(*db);
    }

    long long count(const QString& table)
    {
        return db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }
};

TEST(Guarded, aDatabaseErrorStopsTheHandlerWithOneMessageAndTheFormGoesOn)
{
    OpenedOrder o;
    o.driver.type(QStringLiteral("Edit_Linha"), QStringLiteral("7")); // the line already stored
    o.driver.click(QStringLiteral("BotGravar"));
    o.scenario.settle();
    // One message, with its beep: the database's own words for the refusal.
    const QStringList told = o.scenario.messages().transcript();
    ASSERT_EQ(told.size(), 2) << told.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(told[0], QStringLiteral("<beep>"));
    EXPECT_TRUE(told[1].contains(QStringLiteral("já existe"))) << told[1].toStdString();
    EXPECT_EQ(o.form->stored, 0);
    EXPECT_EQ(o.count(QStringLiteral("ENCOMENDAS")), 0); // gone with its transaction
    EXPECT_TRUE(o.driver.isOpen());

    o.scenario.messages().clear();
    o.driver.type(QStringLiteral("Edit_Linha"), QStringLiteral("8"));
    o.driver.click(QStringLiteral("BotGravar"));
    o.scenario.settle();
    EXPECT_TRUE(o.scenario.messages().transcript().isEmpty());
    EXPECT_EQ(o.form->stored, 1);
    EXPECT_EQ(o.count(QStringLiteral("ENCOMENDAS")), 1);
    EXPECT_EQ(o.count(QStringLiteral("LINHAS")), 2);
}

} // namespace
