#pragma once

#include "schema/Schema.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace kv::schema {

// The standard definition as the build read it. Every login wants the
// definition's tables, and reading the text of the *.ddl files for them was
// a noticeable part of a program's start: the build's tool
// (kv_schema_compiler) reads the files as Schema::addDefinition reads any
// definition and writes the tables out as plain arrays, with where each row
// block lies in its file. A program then makes its schema from the arrays;
// the row blocks are read, from the files compiled in as resources, only
// when rows are first wanted. A definition that cannot be read stops the
// build, with the message a program would have given.
class CompiledSchema {
public:
    // Text kept in the program's own read-only data, as a string literal is.
    struct Name {
        const char16_t* text;
        int size;
    };
    struct ColumnEntry {
        Name name;
        kv::db::FieldType type;
        int size;
        bool key;
        int digits;
        int decimals;
        int step;
    };
    struct IndexEntry {
        Name name;
        int firstColumn; // into Definition::indexColumns
        int columnCount;
    };
    struct TableEntry {
        Name name;
        Database database;
        Name subsystem;
        int firstColumn; // into Definition::columns
        int columnCount;
        int firstIndex; // into Definition::indexes
        int indexCount;
        int step;
    };
    struct FileEntry {
        Database database;
        Name resource; // the file compiled in
        Name source; // "application/costing.ddl", as messages name it
    };
    struct RowsEntry {
        int file; // into Definition::files
        int headerLine;
        qsizetype begin; // where the block lies in the file's text
        qsizetype end;
    };
    struct Definition {
        const TableEntry* tables;
        int tableCount;
        const ColumnEntry* columns;
        const IndexEntry* indexes;
        const Name* indexColumns;
        const FileEntry* files;
        const RowsEntry* rows;
        int rowsCount;
    };

    // One definition file: <folder>/<database>/<subsystem>.ddl.
    struct File {
        Database database;
        QString subsystem;
        QString path; // where it is read from now
        QString resource; // where the program finds it
        QString source;
    };
    // The definition files under `folder`, in the order a program reads
    // them (the databases as allDatabases() lists them, each one's files by
    // name), and the names they have under `resourceFolder`.
    static std::vector<File> files(const QString& folder, const QString& resourceFolder);
    // Reads the files into `schema`; throws SchemaError.
    static void read(Schema& schema, const std::vector<File>& files);
    // The C++ source that defines Schema::standard() as `schema`, read from
    // `files`. Throws SchemaError for a name the source cannot carry as it stands.
    static QByteArray source(const Schema& schema, const std::vector<File>& files);
    // Gives `schema`, new, the definition's tables and row blocks.
    static void fill(Schema& schema, const Definition& definition);
};

} // namespace kv::schema
