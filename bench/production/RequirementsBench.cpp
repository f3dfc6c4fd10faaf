// The requirements calculation (manufacture variant) and the supplier
// proposal for a month's open orders, on two embedded SQLite files as the
// application and invoicing databases: 200,000 articles, 20,000 customer
// orders of the year each generated into one production order with ten
// planned-consumption rows, 30,000 supplier-order lines, 30,000 requisition
// lines, 10,000 reservations and two price-list rows per raw material. The
// raw run sends the same statements and the same transfers (one read, one
// prepared multi-row insert per batch) through the SQLite C API.
#include "support/ShortPass.h"
#include "production/core/RequirementsCalculation.h"
#include "production/core/RequirementsSql.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlDialect.h"
#include "platform/text/DecimalRounding.h"
#include "schema/Schema.h"
#include "support/TwoDatabases.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <map>
#include <string>
#include <variant>
#include <vector>

using namespace kv::production;

namespace {

const int Articles = kv::bench::size(200000, 2000);
const int RawMaterials = kv::bench::size(5000, 100);
const int Orders = kv::bench::size(20000, 200);
constexpr int ConsumptionRows = 10;
const int SupplierLines = kv::bench::size(30000, 300);
const int RequisitionLines = kv::bench::size(30000, 300);
const int Products = kv::bench::size(20000, 200);
const int Customers = kv::bench::size(2000, 20);
const int ReservedStock = kv::bench::size(10000, 100);
const QString User = QStringLiteral("ANA");

// The index wraps at the number of raw materials and is padded to six digits. With 5,000
// materials, material(5003) gives "MP000003", so many indexes map onto the same material.
QString material(int i) { return QStringLiteral("MP%1").arg(i % RawMaterials, 6, 10, QLatin1Char('0')); }
QString product(int i) { return QStringLiteral("PA%1").arg(i % Products, 6, 10, QLatin1Char('0')); }

// Only the delivery dates are narrowed, to March 2024. Every other limit is left at its default.
RequirementLimits march()
{
    RequirementLimits limits;
    limits.deliveryFrom = QDate(2024, 3, 1);
    limits.deliveryTo = QDate(2024, 3, 31);
    return limits;
}

// The databases member is declared first, so it is built before the two connection members copy
// their pointers from it. Reordering these members would make those copies read an unbuilt object.
struct Plant {
    kv::bench::TwoDatabases databases;
    kv::db::Dialect dialect;
    std::shared_ptr<kv::db::Connection> application = databases.application;
    std::shared_ptr<kv::db::Connection> invoicing = databases.invoicing;

    // The constructor fills both databases, gathers PostgreSQL statistics and runs the
    // preselection for March once. After that, every timed calculation starts from the same
    // preselected state.
    explicit Plant(kv::db::Dialect engine) : databases(engine, QStringLiteral("kv_bench_req")), dialect(engine)
    {
        // what a consumption used arrives with a version step
        application->exec("ALTER TABLE ORCCONSUMOS ADD COLUMN CONSUMIDO DOUBLE PRECISION");
        fill();
        if (dialect == kv::db::Dialect::Postgres) // the statistics autovacuum would gather before long
            for (auto* db : {application.get(), invoicing.get()})
                db->exec("ANALYZE");
        RequirementsCalculation(*application, *invoicing, User, RequirementVariant::Manufacture).preselect(march());
    }

    void fill()
    {
        kv::db::Connection& inv = *invoicing;
        kv::db::Connection& app = *application;
        kv::db::Transaction i(inv);
        // The first RawMaterials articles get "MP" codes and the rest get "AR" codes. Every
        // seventh article has 50 in stock. The standard cost is 1.0 plus the index modulo 13
        // hundredths, so article 27 costs 1.01.
        for (int a = 0; a < Articles; ++a) {
            const bool raw = a < RawMaterials;
            inv.exec("INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, UNCOMPRA, UNVENDA, EXIQTD, CUSTOPADRAO, PMCUSTO) "
                     "VALUES (:C, :D, 'KG', 'KG', :E, :P, :M)",
                     {{"C", raw ? material(a) : QStringLiteral("AR%1").arg(a, 6, 10, QLatin1Char('0'))},
                      {"D", QStringLiteral("Artigo %1").arg(a)},
                      {"E", a % 7 == 0 ? 50.0 : 0.0},
                      {"P", 1.0 + a % 13 * 0.01},
                      {"M", 1.1}});
        }
        for (int p = 0; p < Products; ++p)
            inv.exec("INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, UNVENDA) VALUES (:C, 'Caixa', 'MIL')",
                     {{"C", product(p)}});
        for (int c = 1; c <= Customers; ++c)
            inv.exec("INSERT INTO CLIENTES (CODIGO, NOME, SIGLA) VALUES (:C, 'Cliente', 'CLI')", {{"C", c}});
        // Order o is delivered o % 360 days after 1 January 2024. In this leap year, offsets 60 to
        // 90 fall in March, so 31 of every 360 orders are in the calculated month. The customer is
        // 1 + o % Customers.
        for (int o = 1; o <= Orders; ++o) {
            const QDateTime delivery = QDate(2024, 1, 1).addDays(o % 360).startOfDay();
            inv.exec("INSERT INTO ENCCLIMAS (ENCNRO, CLINRO, TOTENT) VALUES (:E, :C, 'N')",
                     {{"E", o}, {"C", 1 + o % Customers}});
            inv.exec("INSERT INTO ENCCLIDET (ENCNRO, DETAIL, CLINRO, ARTIGO, TIPOREG, TOTENT, QTDCAR, DATAENTRG) "
                     "VALUES (:E, 1, :C, :A, 'A', 'N', 1000, :D)",
                     {{"E", o}, {"C", 1 + o % Customers}, {"A", product(o)}, {"D", delivery}});
        }
        // A supplier-order header starts every ten lines, numbered l / 10, and its lines are
        // numbered 1 to 10. Every third line (l % 3 == 0) is marked fully delivered ('S').
        for (int l = 0; l < SupplierLines; ++l) {
            if (l % 10 == 0)
                inv.exec("INSERT INTO FRNENCMAS (ENCNRO, FRNNRO, FRNNOM, DATEMI) VALUES (:E, 12, 'Fornecedor', :D)",
                         {{"E", l / 10}, {"D", QDate(2024, 2, 1).startOfDay()}});
            inv.exec("INSERT INTO FRNENCDET (ENCNRO, DETAIL, ARTIGO, TIPOREG, TOTENT, QUANTID, QTDCAR, ENCCLINRO) "
                     "VALUES (:E, :D, :A, 'A', :T, 20, 10, :C)",
                     {{"E", l / 10}, {"D", l % 10 + 1}, {"A", material(l * 7)}, {"T", l % 3 ? "N" : "S"}, {"C", l}});
        }
        // Every fourth requisition line is approved. The lines belong to another user, 'OUTRO'.
        for (int l = 0; l < RequisitionLines; ++l)
            inv.exec("INSERT INTO FRNREQDET (UTILIZADOR, REQNRO, DETAIL, ARTIGO, QUANTID, APROVADO) "
                     "VALUES ('OUTRO', :R, :D, :A, 5, :P)",
                     {{"R", l / 10}, {"D", l % 10 + 1}, {"A", material(l * 11)}, {"P", l % 4 ? "N" : "S"}});
        // Each reservation holds 3 units of material(r*3), under order number r*2.
        for (int r = 0; r < ReservedStock; ++r)
            inv.exec("INSERT INTO STKENCEXIST (ANO, ENCNRO, ARTIGO, EXTRA, EXIQTD) VALUES ('2024', :E, :A, '', 3)",
                     {{"E", r * 2}, {"A", material(r * 3)}});
        // Each material has two price rows, for suppliers 12 and 30, priced 0.722 and 0.740. Every
        // fifth material (m % 5 == 0) has price 0, so the proposal has to fall back to the
        // article's costs.
        for (int m = 0; m < RawMaterials; ++m)
            for (int s : {12, 30})
                inv.exec("INSERT INTO STKARTGFORN (CODARTG, CODFORN, NOME, PRECO, PRCDESC, VOSREF) "
                         "VALUES (:A, :S, 'Fornecedor', :P, 2, 'REF')",
                         {{"A", material(m)}, {"S", s}, {"P", m % 5 ? 0.71 + s * 0.001 : 0.0}});
        i.commit();
        kv::db::Transaction a(app);
        // Each customer order gets a production order with the same number, with the week of its
        // delivery date padded to two digits. The quantity produced cycles 0, 100, 200, 300 with o
        // % 4.
        for (int o = 1; o <= Orders; ++o) {
            const QDate delivery = QDate(2024, 1, 1).addDays(o % 360);
            const QString week = QStringLiteral("%1").arg(delivery.weekNumber(), 2, 10, QLatin1Char('0'));
            app.exec("INSERT INTO ORDFABDET (ANO, SEMANA, ORDNRO, SUBORC, DETAIL, ENCNRO, QUANTFINAL, QTDPROD, PRODUZ) "
                     "VALUES ('2024', :S, :O, 0, 1, :O, 1000, :P, 'N')",
                     {{"S", week}, {"O", o}, {"P", o % 4 * 100.0}});
            app.exec("INSERT INTO ORDFABENC (ANO, ENCNRO, ENCDETAIL, SEMANA, ORDNRO, DETAIL) "
                     "VALUES ('2024', :O, 1, :S, :O, 1)",
                     {{"S", week}, {"O", o}});
            // Each order has ten consumption rows. Odd details get table type 8 and even details
            // get 6. The consumption is 123.4567*d, the amount consumed is (d % 3)*1.5 and the
            // approved quantity is 1000.
            for (int d = 1; d <= ConsumptionRows; ++d)
                app.exec(
                    "INSERT INTO ORCCONSUMOS (ANO, CODIGO, SUBCODIGO, ENCDETAIL, DETAIL, TIPOTABELA, TIPOCUSTO, "
                    "ARTIGO, CONSUMO, CONSUMIDO, QTDAPROV) VALUES ('2024', :O, 0, 1, :D, :T, 'MP', :A, :C, :U, 1000)",
                    {{"O", o},
                     {"D", d},
                     {"T", d % 2 ? 8 : 6},
                     {"A", material(o * 13 + d)},
                     {"C", 123.4567 * d},
                     {"U", d % 3 * 1.5}});
        }
        a.commit();
    }
};

// The map is keyed 0 for SQLite and 1 for PostgreSQL. main clears it before shutdown, so the
// plants are destroyed there and not by the exit handlers.
std::map<int, std::unique_ptr<Plant>>& plants()
{
    static std::map<int, std::unique_ptr<Plant>> all;
    return all;
}

// A plant is built on its first use, so PostgreSQL is filled only when a benchmark asks for it and
// a server is set. Later benchmarks reuse the same data.
Plant* plantFor(benchmark::State& state)
{
    const bool pg = state.range(0) == 1;
    if (pg && !kv::bench::hasServer()) {
        state.SkipWithError("KV_TEST_PG_HOST not set");
        return nullptr;
    }
    auto& plant = plants()[pg ? 1 : 0];
    if (!plant)
        plant = std::make_unique<Plant>(pg ? kv::db::Dialect::Postgres : kv::db::Dialect::Sqlite);
    return plant.get();
}

// The calculation object is built once, outside the loop. Each iteration recalculates March and
// proposes. The article counter is read from the user's LOGARTIGOS rows after the last iteration.
void BM_CalculationAndProposal(benchmark::State& state)
{
    Plant* plant = plantFor(state);
    if (!plant)
        return;
    Plant& p = *plant;
    RequirementsCalculation calc(*p.application, *p.invoicing, User, RequirementVariant::Manufacture);
    for (auto _ : state) {
        calc.calculate(march());
        calc.propose(QDate(2024, 3, 1));
    }
    state.counters["artigos"] = p.application->scalar("SELECT COUNT(*) FROM LOGARTIGOS").toDouble();
}
BENCHMARK(BM_CalculationAndProposal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- the same on the engines' own client APIs ---

using Value = std::variant<std::monostate, long long, double, std::string>;
using Row = std::vector<Value>;
using Binds = std::map<std::string, Value>;

// This is SQLite's collation callback. The texts arrive as UTF-8 with explicit lengths, without
// terminators, and are compared by the QCollator passed as the user argument.
int rawCompare(void* arg, int l1, const void* t1, int l2, const void* t2)
{
    return static_cast<QCollator*>(arg)->compare(QString::fromUtf8(static_cast<const char*>(t1), l1),
                                                 QString::fromUtf8(static_cast<const char*>(t2), l2));
}

// A raw connection: statements with the named parameters of the core's text
// (":UTIL"), values as the engine gives them.
struct RawDb {
    virtual ~RawDb() = default;
    virtual void exec(const std::string& sql, const Binds& binds = {}) = 0;
    virtual std::vector<Row> read(const std::string& sql, const Binds& binds = {},
                                  std::vector<std::string>* columns = nullptr) = 0;
    // One prepared multi-row insert per batch, as the transfer does.
    virtual void insert(const std::string& table, const std::vector<std::string>& columns,
                        const std::vector<Row>& rows) = 0;
    virtual void begin() = 0;
    // Every row of the select is held in memory before the insert. The insert uses the source's
    // result column names as the target columns, so the select must alias them to the target's
    // names.
    void transfer(RawDb& source, const std::string& select, const Binds& binds, const std::string& table)
    {
        std::vector<std::string> columns;
        const std::vector<Row> rows = source.read(select, binds, &columns);
        insert(table, columns, rows);
    }
};

// With table T, columns A and B, two rows and numbered set, this builds "INSERT INTO T (A, B)
// VALUES ($1,$2),($3,$4)". Without numbering, each placeholder is "?".
std::string batchInsertSql(const std::string& table, const std::vector<std::string>& columns, std::size_t count,
                           bool numbered)
{
    std::string sql = "INSERT INTO ";
    sql.append(table).append(" (");
    for (std::size_t c = 0; c < columns.size(); ++c)
        sql.append(c ? ", " : "").append(columns[c]);
    sql.append(") VALUES ");
    int n = 0;
    for (std::size_t r = 0; r < count; ++r) {
        sql.append(r ? ",(" : "(");
        for (std::size_t c = 0; c < columns.size(); ++c) {
            sql.append(c ? "," : "");
            if (numbered)
                sql.append("$").append(std::to_string(++n));
            else
                sql.append("?");
        }
        sql.append(")");
    }
    return sql;
}

// SQLite is driven directly here. Prepared statements are cached by their text until destruction,
// and a "pt_ci" collation is registered so that the temporary tables can declare it.
struct Raw final : RawDb {
    sqlite3* db = nullptr;
    // Its address is handed to SQLite as the collation argument. The destructor body closes the
    // database before members are destroyed, so the collator outlives the handle.
    QCollator collator{QLocale(QStringLiteral("pt_PT"))};
    std::map<std::string, sqlite3_stmt*> statements;

    explicit Raw(const QString& path)
    {
        sqlite3_open(path.toUtf8().constData(), &db);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        sqlite3_create_collation_v2(db, "pt_ci", SQLITE_UTF8, &collator, rawCompare, nullptr);
        // A locked database is retried for up to ten seconds before a statement fails as busy.
        sqlite3_busy_timeout(db, 10000);
    }
    ~Raw()
    {
        for (auto& [sql, st] : statements)
            sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // Statements are reset before reuse. Binds are looked up by SQLite's parameter name, which
    // keeps its colon, so keys are written ":UTIL", and a name that is absent binds NULL. With
    // empty binds nothing is rebound, so insert binds each placeholder by position itself.
    sqlite3_stmt* prepared(const std::string& sql, const Binds& binds)
    {
        sqlite3_stmt*& st = statements[sql];
        if (!st && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
        if (!binds.empty())
            for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
                const auto it = binds.find(sqlite3_bind_parameter_name(st, i));
                bind(st, i, it == binds.end() ? Value() : it->second);
            }
        return st;
    }
    // A monostate binds NULL. Text is bound with SQLITE_TRANSIENT, so SQLite copies it before the
    // caller's string goes away.
    static void bind(sqlite3_stmt* st, int i, const Value& v)
    {
        if (const auto* n = std::get_if<long long>(&v))
            sqlite3_bind_int64(st, i, *n);
        else if (const auto* d = std::get_if<double>(&v))
            sqlite3_bind_double(st, i, *d);
        else if (const auto* t = std::get_if<std::string>(&v))
            sqlite3_bind_text(st, i, t->c_str(), int(t->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(st, i);
    }
    // An immediate transaction takes the write lock at BEGIN, not at the first write.
    void begin() override { exec("BEGIN IMMEDIATE"); }
    void exec(const std::string& sql, const Binds& binds = {}) override
    {
        sqlite3_stmt* st = prepared(sql, binds);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    // Column names are taken before stepping. Each value keeps SQLite's storage class: integers,
    // floats and NULL are kept as such, and anything else is read as text.
    std::vector<Row> read(const std::string& sql, const Binds& binds = {},
                          std::vector<std::string>* columns = nullptr) override
    {
        sqlite3_stmt* st = prepared(sql, binds);
        std::vector<Row> rows;
        if (columns) {
            columns->clear();
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                columns->push_back(sqlite3_column_name(st, c));
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: row.emplace_back(static_cast<long long>(sqlite3_column_int64(st, c))); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, c)); break;
                case SQLITE_NULL: row.emplace_back(); break;
                default: row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    // At most 999 placeholders go into one statement. With the 15 LOGARTIGOS columns that is 66
    // rows per statement, and with 2 columns it is 499. A shorter last batch has different text,
    // so it gets its own cached statement. Each row must hold one value per column.
    void insert(const std::string& table, const std::vector<std::string>& columns,
                const std::vector<Row>& rows) override
    {
        const std::size_t perBatch = std::max<std::size_t>(1, 999 / columns.size());
        for (std::size_t start = 0; start < rows.size(); start += perBatch) {
            const std::size_t count = std::min(perBatch, rows.size() - start);
            sqlite3_stmt* st = prepared(batchInsertSql(table, columns, count, false), {});
            int i = 1;
            for (std::size_t r = 0; r < count; ++r)
                for (const Value& v : rows[start + r])
                    bind(st, i++, v);
            if (sqlite3_step(st) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
        }
    }
};

struct PgRaw final : RawDb {
    PGconn* conn = nullptr;
    // The named text maps to its $n text and to the parameter names in order of their numbers.
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> translated; // named -> $n, names
    // The $n text maps to the server-side statement name it was prepared under.
    std::map<std::string, std::string> prepared; // $n text -> statement name

    // The connection parameters come from the KV_TEST_PG environment variables, and the database
    // name is the one passed in. The notice processor discards the server's notices.
    explicit PgRaw(const QString& database)
    {
        const std::string info = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                                     .arg(qEnvironmentVariable("KV_TEST_PG_HOST"))
                                     .arg(qEnvironmentVariableIntValue("KV_TEST_PG_PORT"))
                                     .arg(qEnvironmentVariable("KV_TEST_PG_USER"), database)
                                     .toStdString();
        conn = PQconnectdb(info.c_str());
        if (PQstatus(conn) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(conn));
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
    }
    ~PgRaw() override { PQfinish(conn); }
    // ":NAME" to "$n", each name one number.
    const std::pair<std::string, std::vector<std::string>>& numbered(const std::string& sql)
    {
        auto it = translated.find(sql);
        if (it != translated.end())
            return it->second;
        std::string out;
        std::vector<std::string> names;
        for (std::size_t i = 0; i < sql.size();) {
            if (sql[i] == ':' && i + 1 < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i + 1]))) {
                std::size_t e = i + 1;
                while (e < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[e])) || sql[e] == '_'))
                    ++e;
                const std::string name = sql.substr(i, e - i);
                auto at = std::find(names.begin(), names.end(), name);
                if (at == names.end())
                    at = names.insert(names.end(), name);
                out.append("$").append(std::to_string(at - names.begin() + 1));
                i = e;
            } else {
                out += sql[i++];
            }
        }
        return translated.emplace(sql, std::make_pair(out, names)).first->second;
    }
    // Every value travels as text. A double is written with 17 significant digits so it reads back
    // as the same value, and a monostate gives nullopt, which is sent as NULL.
    static std::optional<std::string> textOf(const Value& v)
    {
        if (const auto* n = std::get_if<long long>(&v))
            return std::to_string(*n);
        if (const auto* d = std::get_if<double>(&v)) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.17g", *d);
            return std::string(buffer);
        }
        if (const auto* t = std::get_if<std::string>(&v))
            return *t;
        return std::nullopt;
    }
    // Each distinct text is prepared once, with parameter types left for the server to infer. The
    // map entry is created before its size is read, so the first statement is named "r1". The
    // caller must clear the returned result.
    PGresult* run(const std::string& text, const std::vector<std::optional<std::string>>& values)
    {
        std::string& name = prepared[text];
        if (name.empty()) {
            name = std::to_string(prepared.size()).insert(0, 1, 'r');
            PGresult* p = PQprepare(conn, name.c_str(), text.c_str(), 0, nullptr);
            const bool ok = PQresultStatus(p) == PGRES_COMMAND_OK;
            PQclear(p);
            if (!ok)
                throw std::runtime_error(PQerrorMessage(conn));
        }
        std::vector<const char*> pointers;
        for (const auto& v : values)
            pointers.push_back(v ? v->c_str() : nullptr);
        PGresult* r = PQexecPrepared(conn, name.c_str(), int(pointers.size()), pointers.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
            const std::string message = PQerrorMessage(conn);
            PQclear(r);
            throw std::runtime_error(message);
        }
        return r;
    }
    // Values are laid out in the order of the $n numbers. A name missing from binds becomes NULL.
    PGresult* runNamed(const std::string& sql, const Binds& binds)
    {
        const auto& [text, names] = numbered(sql);
        std::vector<std::optional<std::string>> values;
        for (const auto& name : names) {
            const auto it = binds.find(name);
            values.push_back(it == binds.end() ? std::nullopt : textOf(it->second));
        }
        return run(text, values);
    }
    void begin() override { exec("BEGIN"); }
    void exec(const std::string& sql, const Binds& binds = {}) override { PQclear(runNamed(sql, binds)); }
    std::vector<Row> read(const std::string& sql, const Binds& binds = {},
                          std::vector<std::string>* columns = nullptr) override
    {
        PGresult* r = runNamed(sql, binds);
        if (columns) {
            columns->clear();
            for (int c = 0; c < PQnfields(r); ++c)
                columns->push_back(PQfname(r, c));
        }
        // PostgreSQL values come back only as strings or NULL, so callers turn numbers back with
        // rawNum.
        std::vector<Row> rows(static_cast<std::size_t>(PQntuples(r)));
        for (int i = 0; i < PQntuples(r); ++i)
            for (int c = 0; c < PQnfields(r); ++c)
                rows[i].push_back(PQgetisnull(r, i, c) ? Value() : Value(std::string(PQgetvalue(r, i, c))));
        PQclear(r);
        return rows;
    }
    void insert(const std::string& table, const std::vector<std::string>& columns,
                const std::vector<Row>& rows) override
    {
        // This uses the same 999-value split as SQLite, but with $n placeholders, and each value
        // is sent as text.
        const std::size_t perBatch = std::max<std::size_t>(1, 999 / columns.size());
        for (std::size_t start = 0; start < rows.size(); start += perBatch) {
            const std::size_t count = std::min(perBatch, rows.size() - start);
            std::vector<std::optional<std::string>> values;
            for (std::size_t r = 0; r < count; ++r)
                for (const Value& v : rows[start + r])
                    values.push_back(textOf(v));
            PQclear(run(batchInsertSql(table, columns, count, true), values));
        }
    }
};

// NULL comes back as 0, so a missing supplier or price from a LEFT JOIN reads as zero.
double rawNum(const Value& v)
{
    if (const auto* n = std::get_if<long long>(&v))
        return double(*n);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* t = std::get_if<std::string>(&v))
        return std::strtod(t->c_str(), nullptr); // PostgreSQL gives every value as text
    return 0;
}

std::string text(const QString& s) { return s.toStdString(); }

// The raw run follows the same steps as the calculation and the proposal. The customer-order lines
// go from invoicing into application. The consumption is summed per article and netted in
// invoicing. LOGARTIGOS and LOGFRNENC are written, and then the proposal is read back into
// invoicing and written to LOGARTGFORN.
void rawCalculationAndProposal(RawDb& app, RawDb& inv)
{
    // Every limit is left wide open except delivery, which runs from 1 March to before 1 April.
    // The keys keep their colon so both raw connections match them.
    const Binds limits{{":UTIL", text(User)},
                       {":E1", 1LL},
                       {":E2", 999999999LL},
                       {":C1", 1LL},
                       {":C2", 999999999LL},
                       {":A1", std::string()},
                       {":A2", std::string("ZZZZZZZZZZZZZZZZ")},
                       {":D1", std::string("2024-03-01 00:00:00")},
                       {":D2", std::string("2024-04-01 00:00:00")}};
    const Binds user{{":UTIL", text(User)}};
    // The temporary tables exist once per connection and are emptied at the start of each run. The
    // sessions persist across iterations, so the create runs only the first time.
    app.exec("CREATE TEMPORARY TABLE IF NOT EXISTS KV_REQLINHAS (ENCNRO INTEGER, DETAIL INTEGER, CLINRO INTEGER, "
             "ARTIGO VARCHAR(16) COLLATE pt_ci)");
    app.exec("DELETE FROM KV_REQLINHAS");
    inv.exec("CREATE TEMPORARY TABLE IF NOT EXISTS KV_REQCONSUMO (ARTIGO VARCHAR(16) COLLATE pt_ci, "
             "QUANTIDADE DOUBLE PRECISION)");
    inv.exec("DELETE FROM KV_REQCONSUMO");
    // Everything from here to the COMMIT is one transaction on the application connection.
    app.begin();
    app.exec("DELETE FROM LOGSELENC WHERE UTIL = :UTIL AND PROCESSAR = 'N' AND QUANTIDADE = 0", user);
    app.transfer(inv,
                 "SELECT D.ENCNRO, D.DETAIL, M.CLINRO, D.ARTIGO FROM ENCCLIDET D JOIN ENCCLIMAS M ON M.ENCNRO = "
                 "D.ENCNRO WHERE D.TOTENT = 'N' AND D.ENCNRO >= :E1 AND D.ENCNRO <= :E2 AND D.ARTIGO >= :A1 AND "
                 "D.ARTIGO <= :A2 AND M.CLINRO >= :C1 AND M.CLINRO <= :C2 AND D.DATAENTRG >= :D1 AND D.DATAENTRG < :D2",
                 limits, "KV_REQLINHAS");
    std::map<std::string, std::size_t> at;
    std::vector<Row> sums;
    // Take a row with consumption 246.9134, consumed 3, approved 1000 and columns 4 and 5 at 1000
    // and 100. The remaining 243.9134 / 1000 * 900 gives 219.52206, which rounds to 219.522. With
    // approved 0, the remaining amount is used as it is.
    for (const Row& r : app.read(text(requirementConsumptionSql(true, QStringLiteral("KV_REQLINHAS"))), user)) {
        const double remaining = rawNum(r[1]) - rawNum(r[2]);
        const double approved = rawNum(r[3]);
        const double q = approved == 0.0
                             ? kv::text::roundDecimal(remaining, 3)
                             : kv::text::roundDecimal(remaining / approved * (rawNum(r[4]) - rawNum(r[5])), 3);
        // The article must come back as text in both engines. The map keeps each article's first
        // position, so the sums keep the order in which articles were first read.
        const std::string article = std::get<std::string>(r[0]);
        const auto it = at.find(article);
        if (it == at.end()) {
            at.emplace(article, sums.size());
            sums.push_back({article, q});
        } else {
            sums[it->second][1] = rawNum(sums[it->second][1]) + q;
        }
    }
    inv.insert("KV_REQCONSUMO", {"ARTIGO", "QUANTIDADE"}, sums);
    std::vector<Row> rows, kept;
    // Both results are rounded to three places and floored at 0. With quantity 300 and columns 4,
    // 5 and 6 at 50, 20 and 10, toProcess is 220. Articles with nothing to process are dropped.
    for (const Row& r : inv.read(text(requirementNettingSql(QStringLiteral("KV_REQCONSUMO"))), limits)) {
        const double quantity = rawNum(r[3]);
        double toOrder =
            std::max(0.0, kv::text::roundDecimal(quantity - (rawNum(r[8]) + rawNum(r[7]) + rawNum(r[6])), 3));
        double toProcess =
            std::max(0.0, kv::text::roundDecimal(quantity - (rawNum(r[4]) + rawNum(r[5]) + rawNum(r[6])), 3));
        if (toProcess == 0.0)
            continue;
        // The values are laid out in the order of the LOGARTIGOS columns below. TOTCONSUMO
        // receives toProcess and QTDAENC receives toOrder.
        rows.push_back({text(User), r[0], r[1], r[2], quantity, rawNum(r[4]), rawNum(r[5]), rawNum(r[6]), toProcess,
                        rawNum(r[7]), rawNum(r[8]), toOrder, r[9], r[10], r[11]});
        kept.push_back({r[0], quantity});
    }
    app.exec("DELETE FROM LOGARTIGOS WHERE UTIL = :UTIL", user);
    app.insert("LOGARTIGOS",
               {"UTIL", "ARTIGO", "DESIGN", "UNIDADE", "QUANTIDADE", "TOTEXIQTD", "TOTQTDENCFRN", "QTDREQINT",
                "TOTCONSUMO", "QTDENCFRN", "EXIQTD", "QTDAENC", "COMPRIM", "LARGURA", "ALTURA"},
               rows);
    // The consumption table is refilled with only the kept articles, so the supplier-order
    // transfer joins on just those.
    inv.exec("DELETE FROM KV_REQCONSUMO");
    inv.insert("KV_REQCONSUMO", {"ARTIGO", "QUANTIDADE"}, kept);
    app.exec("DELETE FROM LOGFRNENC WHERE UTIL = :UTIL", user);
    // The user is cast so the column has a type and the name UTIL. Open lines of type 'A' for the
    // kept articles are copied into LOGFRNENC.
    app.transfer(inv,
                 "SELECT CAST(:UTIL AS VARCHAR(15)) AS UTIL, D.ARTIGO AS CODIGOMP, D.ENCNRO, D.DETAIL AS ENCDETAIL, "
                 "M.DATEMI, D.DATAENTRG, M.FRNNRO, M.FRNNOM AS FRNNOME, D.QUANTID AS QTDENC, D.QTDCAR, 0 AS NRDIAS, "
                 "D.ENCCLINRO FROM FRNENCDET D JOIN FRNENCMAS M ON M.ENCNRO = D.ENCNRO JOIN KV_REQCONSUMO K ON "
                 "K.ARTIGO = D.ARTIGO WHERE D.TIPOREG = 'A' AND D.TOTENT = 'N'",
                 user, "LOGFRNENC");
    app.exec("COMMIT");

    inv.exec("CREATE TEMPORARY TABLE IF NOT EXISTS KV_REQPROPOSTA (ARTIGO VARCHAR(16) COLLATE pt_ci, DESIGN "
             "VARCHAR(40) COLLATE pt_ci, QUANTIDADE DOUBLE PRECISION)");
    inv.exec("DELETE FROM KV_REQPROPOSTA");
    // Only articles with a nonzero TOTCONSUMO go back to invoicing to be priced.
    inv.transfer(app,
                 "SELECT ARTIGO, DESIGN, TOTCONSUMO AS QUANTIDADE FROM LOGARTIGOS WHERE UTIL = :UTIL AND "
                 "TOTCONSUMO <> 0",
                 user, "KV_REQPROPOSTA");
    std::vector<Row> proposal;
    // Each article joins the supplier row with its lowest supplier code, and the article's costs.
    for (const Row& r : inv.read("SELECT P.ARTIGO, P.DESIGN, P.QUANTIDADE, S.CODFORN, S.NOME, S.PRECO, S.PRCDESC, "
                                 "S.VOSREF, A.CUSTOPADRAO, A.PMCUSTO FROM KV_REQPROPOSTA P LEFT JOIN STKARTGFORN S ON "
                                 "S.CODARTG = P.ARTIGO AND S.CODFORN = (SELECT MIN(S2.CODFORN) FROM STKARTGFORN S2 "
                                 "WHERE S2.CODARTG = P.ARTIGO) LEFT JOIN ARTIGOSCLS A ON A.CODIGO = P.ARTIGO")) {
        // The price falls back from the supplier price to the standard cost and then to the
        // average cost, each rounded to four places. Material 0 has supplier price 0, so it takes
        // the standard cost of 1.0.
        double price = kv::text::roundDecimal(rawNum(r[5]), 4);
        if (price == 0.0)
            price = kv::text::roundDecimal(rawNum(r[8]), 4);
        if (price == 0.0)
            price = kv::text::roundDecimal(rawNum(r[9]), 4);
        const long long supplier = static_cast<long long>(rawNum(r[3]));
        const std::string name = std::holds_alternative<std::string>(r[4]) ? std::get<std::string>(r[4]) : "";
        // A line is ticked 'S' only when it has a price, a supplier code above 0, a supplier name
        // and a nonzero quantity.
        const bool ticked = price != 0.0 && supplier > 0 && !name.empty() && rawNum(r[2]) != 0.0;
        proposal.push_back({text(User), r[0], r[1], rawNum(r[2]), supplier, name, price, rawNum(r[6]), r[7],
                            std::string("2024-03-01 00:00:00"), std::string(ticked ? "S" : "N"), std::string("A")});
    }
    // The proposal replaces the user's LOGARTGFORN rows in a transaction of its own.
    app.begin();
    app.exec("DELETE FROM LOGARTGFORN WHERE UTIL = :UTIL", user);
    app.insert("LOGARTGFORN",
               {"UTIL", "ARTIGO", "DESIGN", "QUANTIDADE", "FORNECEDOR", "NOME", "PRECO", "DESCTO", "VOSREF",
                "DATAENTRG", "PROCESSAR", "TIPOREG"},
               proposal);
    app.exec("COMMIT");
}

// The raw connections open the plant's own databases, by file path in SQLite and by database name
// in PostgreSQL. They are opened once, and every iteration reruns the whole raw procedure.
void BM_RawCalculationAndProposal(benchmark::State& state)
{
    Plant* plant = plantFor(state);
    if (!plant)
        return;
    std::unique_ptr<RawDb> app, inv;
    if (plant->dialect == kv::db::Dialect::Postgres) {
        app = std::make_unique<PgRaw>(plant->databases.applicationDatabase.location());
        inv = std::make_unique<PgRaw>(plant->databases.invoicingDatabase.location());
    } else {
        app = std::make_unique<Raw>(plant->databases.applicationDatabase.location());
        inv = std::make_unique<Raw>(plant->databases.invoicingDatabase.location());
    }
    for (auto _ : state)
        rawCalculationAndProposal(*app, *inv);
}
BENCHMARK(BM_RawCalculationAndProposal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!kv::bench::initialize(argc, argv))
        return 1;
    kv::bench::run();
    plants().clear(); // the PostgreSQL databases dropped while the application lives
    benchmark::Shutdown();
    return kv::bench::finish();
}
