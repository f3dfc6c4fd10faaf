/*
 * Builds the changes document as text lines and writes it as a one-page PDF assembled by hand.
 * lines() supplies the text, with the version taken from the standard schema's last step.
 * pdfString turns each line into a PDF string. write then builds the page's content stream, the
 * numbered objects, the cross-reference table and the trailer, and saves the bytes in one go.
 */
#include "schema/ChangesDocument.h"

#include "schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <vector>

namespace kv::schema {

// Follows the standard schema, so the version in the text moves with the last version step without
// the lines being edited.
QString ChangesDocument::version() { return Schema::versionText(Schema::standard().lastStep()); }

QStringList ChangesDocument::lines()
{
    return {
        QStringLiteral("Kavorimetas - Versão %1").arg(version()),
        QStringLiteral("Informação sobre as últimas alterações"),
        QString(),
        QStringLiteral("Novo menu \"D - Planeamento\": as ordens de fabrico e o stock de materiais."),
        QString(),
        QStringLiteral("A - Geração Ordens de Fabrico: as ordens de fabrico das encomendas de clientes."),
        QStringLiteral("B - Consulta Ordens de Fabrico: consulta, preenchimento e eliminação das ordens."),
        QStringLiteral("C - Emissão Ordens de Fabrico: os documentos da produção."),
        QStringLiteral("D - Fecho Ord.Fabrico: o fecho das ordens de fabrico terminadas."),
        QStringLiteral("E - Mapa de Previsão de Consumos: os materiais que as ordens vão consumir."),
        QStringLiteral("F - Cálculo de Necessidades: as necessidades de materiais e a requisição."),
        QStringLiteral("G - Gestão do Stock de Materiais:"),
        QStringLiteral("     1 - Necessidades para Fabrico;"),
        QStringLiteral("     2 - Fecho de O.F. (registo de consumos), com os movimentos em stock."),
        QStringLiteral("H - Mapa de Existências por Cliente."),
        QString(),
        QStringLiteral("Na primeira entrada no programa, a base de dados da empresa é actualizada para a"),
        QStringLiteral("versão %1: tabelas das ordens de fabrico, do fecho e do stock.").arg(version()),
    };
}

namespace {

// A text line as a PDF string in the standard fonts' Windows encoding, which
// holds every Portuguese letter.
QByteArray pdfString(const QString& text)
{
    // Each UTF-16 unit below 256 becomes the byte of the same value, so 'ã' (U+00E3) gives byte
    // 0xE3, and anything above gives '?'. Parentheses and backslash get a backslash in front, so
    // the text a(b) comes out as (a\(b\)).
    QByteArray out = "(";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char byte = u < 256 ? char(u) : '?';
        if (byte == '(' || byte == ')' || byte == '\\')
            out += '\\';
        out += byte;
    }
    return out + ")";
}

} // namespace

bool ChangesDocument::write(const QString& folder)
{
    // A file of the same name in any letter case counts as present, and the call gives true
    // without rewriting it.
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files))
        if (name.compare(fileName(), Qt::CaseInsensitive) == 0)
            return true;

    // One A4 page: the title in bold, the lines below it.
    QByteArray content = "BT\n/F2 16 Tf\n56 780 Td\n18 TL\n";
    const QStringList text = lines();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == 1)
            content += "/F1 11 Tf\n";
        content += pdfString(text[i]) + " Tj T*\n";
    }
    content += "ET\n";

    // Objects are numbered from 1 by their place in this list, so the references 2 0 R to 6 0 R
    // depend on this order; object 4's /Length is the exact byte count of the content stream.
    const std::vector<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
    };
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Each object's byte offset is recorded before the object is appended, for the
        // cross-reference table.
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table counts one entry more than the objects, for the free entry 0; each offset is
    // padded to ten digits, so 15 becomes 0000000015.
    pdf += "xref\n0 " + QByteArray::number(qulonglong(objects.size() + 1)) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(qlonglong(offset)).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(qulonglong(objects.size() + 1)) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(qlonglong(xref)) + "\n%%EOF\n";

    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // write leaves no partial document and the call gives false.
    QSaveFile file(dir.filePath(fileName()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(pdf);
    return file.commit();
}

} // namespace kv::schema
