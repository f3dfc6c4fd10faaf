/*
 * Turns the schema definition's *.ddl files into C++ source, and that source back into a Schema.
 * At build time files() lists the definition files and read() parses them into a Schema. source()
 * then flattens that schema's tables, columns, indexes and recorded row blocks into constant
 * arrays that refer to one another by start and count, and adds a Schema::standard() that calls
 * fill(). At run time fill() rebuilds the tables from those arrays. The schema's m_tables and
 * m_written are used directly, m_written under the schema's m_rowsLock.
 */
#include "schema/CompiledSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace kv::schema {

using kv::db::FieldType;

namespace {

// A name as a char16_t literal. The definition's identifiers, and the names
// of its files and folders, are plain ASCII, which a literal carries as it
// stands; anything else would need escapes the definition never needs.
QByteArray literal(const QString& text)
{
    // Rejects control and non-ASCII characters and the quote, backslash and question mark, so the
    // name can be written between quotes with no escape. The size is the UTF-16 length, so ORCMAS
    // becomes {u"ORCMAS", 6}.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == u'"' || c == u'\\' || c == u'?')
            throw SchemaError(
                QStringLiteral("O nome «%1» da definição tem caracteres que o programa não pode guardar.").arg(text));
    return "{u\"" + text.toLatin1() + "\", " + QByteArray::number(text.size()) + '}';
}

const char* typeName(FieldType type)
{
    switch (type) {
    case FieldType::Text: return "FieldType::Text";
    case FieldType::Int16: return "FieldType::Int16";
    case FieldType::Int32: return "FieldType::Int32";
    case FieldType::Int64: return "FieldType::Int64";
    case FieldType::Float: return "FieldType::Float";
    case FieldType::DateTime: return "FieldType::DateTime";
    case FieldType::Memo: return "FieldType::Memo";
    case FieldType::Blob: return "FieldType::Blob";
    }
    // A value outside the listed enumerators is written as FieldType::Text.
    return "FieldType::Text";
}

const char* databaseName(Database database)
{
    switch (database) {
    case Database::General: return "Database::General";
    case Database::Application: return "Database::Application";
    case Database::Invoicing: return "Database::Invoicing";
    case Database::Accounting: return "Database::Accounting";
    }
    // A value outside the listed enumerators is written as Database::Application.
    return "Database::Application";
}

QByteArray number(qint64 value) { return QByteArray::number(value); }

// "constexpr T name[] = {...};", or a null pointer of T where there are no
// entries, since an array may not be empty.
QByteArray array(const char* type, const char* name, const QList<QByteArray>& entries)
{
    // With no entries the name is declared as a null pointer, so the Definition still receives a
    // pointer of the same element type.
    if (entries.isEmpty())
        return QByteArray("constexpr const ") + type + "* " + name + " = nullptr;\n";
    QByteArray out = QByteArray("constexpr ") + type + ' ' + name + "[] = {\n";
    for (const QByteArray& entry : entries)
        out += "    " + entry + ",\n";
    return out + "};\n";
}

} // namespace

std::vector<CompiledSchema::File> CompiledSchema::files(const QString& folder, const QString& resourceFolder)
{
    std::vector<File> result;
    // Databases are taken in allDatabases() order and each folder's files sorted by name, which
    // fixes the order in which read() adds the definitions.
    for (Database database : allDatabases()) {
        const QString key = databaseKey(database);
        // The letters' case counts, as in the build's list of the files it
        // compiles in: a file the program would not carry is not read.
        const QStringList names =
            QDir(folder + QLatin1Char('/') + key)
                .entryList({QStringLiteral("*.ddl")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
        for (const QString& name : names) {
            const QString inFolder = key + QLatin1Char('/') + name;
            // For a database folder application and the file costing.ddl, subsystem is costing,
            // source is application/costing.ddl, path is folder/application/costing.ddl, and
            // resource is the same under resourceFolder.
            result.push_back({database, QFileInfo(name).completeBaseName(), folder + QLatin1Char('/') + inFolder,
                              resourceFolder + QLatin1Char('/') + inFolder, inFolder});
        }
    }
    return result;
}

void CompiledSchema::read(Schema& schema, const std::vector<File>& files)
{
    for (const File& f : files) {
        QFile file(f.path);
        if (!file.open(QIODevice::ReadOnly))
            throw SchemaError(QStringLiteral("Não foi possível ler %1").arg(f.path));
        // Files are added in the given order and decoded as UTF-8, and source names the file in
        // addDefinition's messages. An unreadable file throws before any later file is read.
        schema.addDefinition(f.database, f.subsystem, QString::fromUtf8(file.readAll()), f.source);
    }
}

QByteArray CompiledSchema::source(const Schema& schema, const std::vector<File>& files)
{
    QList<QByteArray> tables, columns, indexes, indexColumns, fileEntries, rows;
    for (const Table& table : schema.m_tables) {
        // The columns of all tables share one array, so a table keeps only its first position and
        // count: a first table of three columns gets 0 and 3, and the next starts at 3.
        const auto firstColumn = columns.size();
        for (const Column& c : table.columns)
            columns << "{" + literal(c.name) + ", " + typeName(c.type) + ", " + number(c.size) + ", "
                           + (c.key ? "true" : "false") + ", " + number(c.digits) + ", " + number(c.decimals) + ", "
                           + number(c.step) + "}";
        const auto firstIndex = indexes.size();
        for (const Index& index : table.indexes) {
            // Likewise, each index records where its column names start in indexColumns, a
            // position taken before those names are appended.
            indexes << "{" + literal(index.name) + ", " + number(indexColumns.size()) + ", "
                           + number(index.columns.size()) + "}";
            for (const QString& c : index.columns)
                indexColumns << literal(c);
        }
        tables << "{" + literal(table.name) + ", " + databaseName(table.database) + ", " + literal(table.subsystem)
                      + ", " + number(firstColumn) + ", " + number(table.columns.size()) + ", " + number(firstIndex)
                      + ", " + number(table.indexes.size()) + ", " + number(table.step) + "}";
    }
    QHash<QString, qsizetype> fileIndex;
    for (const File& f : files) {
        // Maps each file's source to its position in definitionFiles, so that a row block can
        // refer to its file by number.
        fileIndex.insert(f.source, fileEntries.size());
        fileEntries << "{" + QByteArray(databaseName(f.database)) + ", " + literal(f.resource) + ", "
                           + literal(f.source) + "}";
    }
    // m_written is read under the same lock that fill takes while filling it.
    const std::lock_guard lock(schema.m_rowsLock);
    for (const Schema::WrittenRows& w : schema.m_written) {
        const auto file = fileIndex.constFind(w.source);
        // A row block whose source is not one of the listed files could not be located from the
        // generated arrays, so generation stops.
        if (file == fileIndex.cend())
            throw SchemaError(QStringLiteral("%1: as linhas não vêm de um ficheiro da definição").arg(w.source));
        rows << "{" + number(*file) + ", " + number(w.headerLine) + ", " + number(w.begin) + ", " + number(w.end) + "}";
    }

    QByteArray out = "// Written by kv_schema_compiler from the schema definition's *.ddl files.\n"
                     "#include \"schema/CompiledSchema.h\"\n\n"
                     "namespace kv::schema {\n\nnamespace {\n\nusing kv::db::FieldType;\n\n";
    out += array("CompiledSchema::TableEntry", "definitionTables", tables);
    out += array("CompiledSchema::ColumnEntry", "definitionColumns", columns);
    out += array("CompiledSchema::IndexEntry", "definitionIndexes", indexes);
    out += array("CompiledSchema::Name", "definitionIndexColumns", indexColumns);
    out += array("CompiledSchema::FileEntry", "definitionFiles", fileEntries);
    out += array("CompiledSchema::RowsEntry", "definitionRows", rows);
    // Only the tables and row blocks carry counts; the other arrays are reached through the ranges
    // stored in the table and index entries.
    out += "\nconstexpr CompiledSchema::Definition definition{definitionTables, " + number(tables.size())
           + ", definitionColumns, definitionIndexes, definitionIndexColumns, definitionFiles, definitionRows, "
           + number(rows.size()) + "};\n\n} // namespace\n\n";
    // The generated standard() builds its schema once, as a function-local static filled in its
    // constructor, so the schema is never copied.
    out += "const Schema& Schema::standard()\n"
           "{\n"
           "    // Made in place: a schema is not copied.\n"
           "    struct Standard : Schema {\n"
           "        Standard() { CompiledSchema::fill(*this, definition); }\n"
           "    };\n"
           "    static const Standard schema;\n"
           "    return schema;\n"
           "}\n\n"
           "} // namespace kv::schema\n";
    return out;
}

void CompiledSchema::fill(Schema& schema, const Definition& definition)
{
    // The names stay in the program's read-only data, as a QStringLiteral's
    // text does, rather than a few thousand of them copied at every start.
    const auto text = [](const Name& name) {
        // fromRawData wraps the array's text without copying it; this relies on the Name arrays
        // being static data that outlive every such string.
        return QString::fromRawData(reinterpret_cast<const QChar*>(name.text), name.size);
    };
    schema.m_tables.reserve(std::size_t(definition.tableCount));
    for (int t = 0; t < definition.tableCount; ++t) {
        const TableEntry& entry = definition.tables[t];
        // Columns and indexes start empty and are filled from the entry's ranges below.
        Table table{text(entry.name), entry.database, text(entry.subsystem), {}, {}, entry.step};
        table.columns.reserve(std::size_t(entry.columnCount));
        for (int c = entry.firstColumn; c < entry.firstColumn + entry.columnCount; ++c) {
            const ColumnEntry& column = definition.columns[c];
            table.columns.push_back(
                {text(column.name), column.type, column.size, column.key, column.digits, column.decimals, column.step});
        }
        for (int i = entry.firstIndex; i < entry.firstIndex + entry.indexCount; ++i) {
            const IndexEntry& index = definition.indexes[i];
            Index made{text(index.name), {}};
            made.columns.reserve(index.columnCount);
            for (int c = index.firstColumn; c < index.firstColumn + index.columnCount; ++c)
                made.columns << text(definition.indexColumns[c]);
            table.indexes.push_back(std::move(made));
        }
        schema.m_tables.push_back(std::move(table));
    }
    // The row blocks are recorded under the schema's rows lock, the one source() holds while
    // reading them.
    const std::lock_guard lock(schema.m_rowsLock);
    schema.m_written.reserve(std::size_t(definition.rowsCount));
    for (int r = 0; r < definition.rowsCount; ++r) {
        const RowsEntry& rows = definition.rows[r];
        const FileEntry& file = definition.files[rows.file];
        // Each block keeps its file's database, source name, header line and byte range, plus the
        // compiled-in resource it will be read from; the second field is left empty.
        schema.m_written.push_back(
            {file.database, QString(), text(file.source), rows.headerLine, rows.begin, rows.end, text(file.resource)});
    }
}

} // namespace kv::schema
