// The build's tool that writes the standard schema definition as C++ (see
// CompiledSchema): kv_schema_compiler DDL_FOLDER OUTPUT. A definition that
// cannot be read, its row blocks included, stops the build with the message
// a program would have given at its start.
#include "schema/CompiledSchema.h"

#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
    using kv::schema::CompiledSchema;
    if (argc != 3) {
        std::fprintf(stderr, "usage: kv_schema_compiler DDL_FOLDER OUTPUT\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    try {
        const auto files = CompiledSchema::files(folder, QStringLiteral(":/schema"));
        if (files.empty()) {
            std::fprintf(stderr, "%s: não há ficheiros de definição\n", argv[1]);
            return 1;
        }
        kv::schema::Schema schema;
        CompiledSchema::read(schema, files);
        const QByteArray source = CompiledSchema::source(schema, files);
        schema.checkRows();
        QSaveFile file(output);
        if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size() || !file.commit()) {
            std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(file.errorString()));
            return 1;
        }
    } catch (const kv::schema::SchemaError& error) {
        // The message names its file within the definition's folder.
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(error.text()));
        return 1;
    }
    return 0;
}
