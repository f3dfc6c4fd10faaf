// PostScript and EPS as the programs that write most of them write them
// (their comments, boxes and trailers), shown by the control as Ghostscript
// itself draws the same file: the whole page from its origin, cut to the
// picture's box, so that a blank, shifted, cropped, mirrored or negative
// picture fails. A document cut short stays refused.

#include "ImagingFixtures.h"

#include "imaging/forms/PictureBox.h"
#include "imaging/forms/PictureThumbnail.h"
#include "support/Scenario.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace kv::imaging;

namespace {

using Shown = kv::test::PictureWindow;

// The test drawing in a box of the page: red left half, blue right half, a
// green band along its top and a black square in its lower left corner, in
// the producer's own operators `fill` ("x y w h" then the operator) and
// `colour` ("r g b" then the operator).
QByteArray drawing(QRect box, const QByteArray& fill, const QByteArray& colour)
{
    const auto n = [](double v) { return QByteArray::number(v); };
    const auto rect = [&](double x, double y, double w, double h) {
        return n(x) + ' ' + n(y) + ' ' + n(w) + ' ' + n(h) + ' ' + fill + '\n';
    };
    const double x = box.x(), y = box.y(), w = box.width(), h = box.height();
    return "1 0 0 " + colour + '\n' + rect(x, y, w / 2, h) + "0 0 1 " + colour + '\n' + rect(x + w / 2, y, w / 2, h)
           + "0 1 0 " + colour + '\n' + rect(x, y + h - h / 10, w, h / 10) + "0 0 0 " + colour + '\n'
           + rect(x, y, w / 10, w / 10);
}

// Inkscape's PostScript of a drawing (cairo's): the box far from the
// origin, the page size asked again on the page.
QByteArray inkscapePage()
{
    return "%!PS-Adobe-3.0\n"
           "%%Creator: cairo 1.16.0 (https://cairographics.org)\n"
           "%%CreationDate: Mon Dec 14 21:00:00 2026\n"
           "%%Pages: 1\n"
           "%%DocumentData: Clean7Bit\n"
           "%%LanguageLevel: 2\n"
           "%%DocumentMedia: 142x234mm 403 664 0 () ()\n"
           "%%BoundingBox: 0 242 403 664\n"
           "%%EndComments\n"
           "%%BeginProlog\n"
           "/languagelevel where\n"
           "{ pop languagelevel } { 1 } ifelse\n"
           "2 lt { /Helvetica findfont 12 scalefont setfont 50 500 moveto\n"
           "  (This print job requires a PostScript Language Level 2 printer.) show\n"
           "  showpage quit } if\n"
           "/q { gsave } bind def\n"
           "/Q { grestore } bind def\n"
           "/cm { 6 array astore concat } bind def\n"
           "/re { exch dup neg 3 1 roll 5 3 roll moveto 0 rlineto\n"
           "      0 exch rlineto 0 rlineto closepath } bind def\n"
           "/f { fill } bind def\n"
           "/rg { setrgbcolor } bind def\n"
           "/cairo_set_page_size {\n"
           "  /setpagedevice where {\n"
           "    pop currentpagedevice\n"
           "    /PageSize known {\n"
           "      2 copy\n"
           "      currentpagedevice /PageSize get aload pop\n"
           "      exch 4 1 roll\n"
           "      sub abs 5 gt\n"
           "      3 1 roll\n"
           "      sub abs 5 gt\n"
           "      or\n"
           "    } {\n"
           "      true\n"
           "    } ifelse\n"
           "    {\n"
           "      2 array astore\n"
           "      2 dict begin\n"
           "        /PageSize exch def\n"
           "        /ImagingBBox null def\n"
           "      currentdict end\n"
           "      setpagedevice\n"
           "    } {\n"
           "      pop pop\n"
           "    } ifelse\n"
           "  } {\n"
           "    pop\n"
           "  } ifelse\n"
           "} def\n"
           "%%EndProlog\n"
           "%%BeginSetup\n"
           "%%EndSetup\n"
           "%%Page: 1 1\n"
           "%%BeginPageSetup\n"
           "%%PageMedia: 142x234mm\n"
           "%%PageBoundingBox: 0 242 403 664\n"
           "403 664 cairo_set_page_size\n"
           "%%EndPageSetup\n"
           "q 0 242 403 422 rectclip q\n"
           + drawing(QRect(0, 242, 403, 422), "re f", "rg")
           + "Q Q\n"
             "showpage\n"
             "%%Trailer\n"
             "%%EOF\n";
}

// enscript's page of a text file: its box the printable area of A4, its
// lines from the top.
QByteArray enscriptPage(bool whole = true)
{
    QByteArray lines;
    for (int i = 0; i < 6; ++i)
        lines += "0 0 0 setrgbcolor 0 " + QByteArray::number(752 - 14 * i) + " " + QByteArray::number(300 + 30 * i)
                 + " 9 rectfill\n";
    const QByteArray page = "%%Page: (1) 1\n"
                            "%%BeginPageSetup\n"
                            "_S\n"
                            "18 36 translate\n"
                            "/pagenum 1 def\n"
                            "/fname (notas.txt) def\n"
                            "%%EndPageSetup\n"
                            + drawing(QRect(300, 0, 259, 400), "rectfill", "setrgbcolor") + lines;
    return "%!PS-Adobe-3.0\n"
           "%%BoundingBox: 18 36 577 806\n"
           "%%Title: Enscript Output\n"
           "%%For: Operador\n"
           "%%Creator: GNU Enscript 1.6.6\n"
           "%%CreationDate: Mon Dec 14 21:00:00 2026\n"
           "%%Orientation: Portrait\n"
           "%%Pages: (atend)\n"
           "%%DocumentMedia: A4 595 842 0 () ()\n"
           "%%DocumentNeededResources: (atend)\n"
           "%%EndComments\n"
           "%%BeginProlog\n"
           "%%BeginResource: procset Enscript-Prolog 1.6.6\n"
           "/d/def load def /D{bind d}bind d\n"
           "/_S{save}D /_R{restore}D /S{showpage}D\n"
           "%%EndResource\n"
           "%%EndProlog\n"
           "%%BeginSetup\n"
           "/HFpt_w 10 def\n"
           "%%EndSetup\n"
           + (whole
                  ? page
                        + "_R\nS\n%%Trailer\n%%Pages: 1\n%%DocumentNeededResources: font Courier-Bold Courier \n%%EOF\n"
                  : page.left(page.size() - 40));
}

// gnuplot's prolog, as much of it as the page below uses.
const QByteArray kGnuplotProlog = "%%BeginProlog\n"
                                  "/gnudict 256 dict def\n"
                                  "gnudict begin\n"
                                  "/Color true def\n"
                                  "/gnulinewidth 5.000 def\n"
                                  "/M {moveto} bind def\n"
                                  "/L {lineto} bind def\n"
                                  "/C {setrgbcolor} bind def\n"
                                  "/Rec {newpath 4 2 roll moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto "
                                  "closepath} bind def\n"
                                  "/Frec {Rec fill} bind def\n"
                                  "end\n"
                                  "%%EndProlog\n";

// gnuplot's EPS (its trailer without "%%EOF") of a plot 360 x 252 points;
// `cut` ends it before its trailer.
QByteArray gnuplotEps(bool cut = false)
{
    const QByteArray body = "%%Page: 1 1\n"
                            "gnudict begin\n"
                            "gsave\n"
                            "50 50 translate\n"
                            "0.050 0.050 scale\n"
                            "0 setgray\n"
                            "newpath\n"
                            + drawing(QRect(0, 0, 7200, 5040), "Frec", "C")
                            + "grestore\n"
                              "end\n"
                              "showpage\n";
    return "%!PS-Adobe-2.0 EPSF-2.0\n"
           "%%Title: grafico.eps\n"
           "%%Creator: gnuplot 5.4 patchlevel 4\n"
           "%%CreationDate: Mon Dec 14 21:00:00 2026\n"
           "%%DocumentFonts: (atend)\n"
           "%%BoundingBox: 50 50 410 302\n"
           "%%EndComments\n"
           + kGnuplotProlog
           + (cut ? body.left(body.indexOf("grestore")) : body + "%%Trailer\n%%DocumentFonts: Helvetica\n");
}

// gnuplot's landscape PostScript: the plot turned on a portrait box, the
// page count in the trailer, no "%%EOF".
QByteArray gnuplotLandscape()
{
    return "%!PS-Adobe-2.0\n"
           "%%Title: grafico.ps\n"
           "%%Creator: gnuplot 5.4 patchlevel 4\n"
           "%%CreationDate: Mon Dec 14 21:00:00 2026\n"
           "%%DocumentFonts: (atend)\n"
           "%%BoundingBox: 50 50 554 770\n"
           "%%Orientation: Landscape\n"
           "%%Pages: (atend)\n"
           "%%EndComments\n"
           + kGnuplotProlog
           + "%%Page: 1 1\n"
             "gnudict begin\n"
             "gsave\n"
             "50 50 translate\n"
             "0.050 0.050 scale\n"
             "90 rotate\n"
             "0 -10080 translate\n"
             "0 setgray\n"
             "newpath\n"
           + drawing(QRect(0, 0, 14400, 10080), "Frec", "C")
           + "grestore\n"
             "end\n"
             "showpage\n"
             "%%Trailer\n"
             "%%DocumentFonts: Helvetica\n"
             "%%Pages: 1\n";
}

// fig2dev's EPS: it ends with "%EOF".
QByteArray fig2devEps()
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n"
           "%%Title: desenho.fig\n"
           "%%Creator: fig2dev Version 3.2.8b\n"
           "%%CreationDate: 2026-12-14 21:00:00\n"
           "%%BoundingBox: 0 0 120 80\n"
           "%%Magnification: 1.0000\n"
           "%%EndComments\n"
           "%%BeginProlog\n"
           "/$F2psDict 200 dict def\n"
           "$F2psDict begin\n"
           "$F2psDict /mtrx matrix put\n"
           "/col-1 {0 setgray} bind def\n"
           "end\n"
           "/srgb {setrgbcolor} bind def\n"
           "/sc {scale} bind def\n"
           "/$F2psBegin {$F2psDict begin /$F2psEnteredState save def} def\n"
           "/$F2psEnd {$F2psEnteredState restore end} def\n"
           "%%EndProlog\n"
           "$F2psBegin\n"
           "10 setmiterlimit\n"
           " 0.06299 0.06299 sc\n"
           + drawing(QRect(0, 0, 1905, 1270), "rectfill", "srgb")
           + "$F2psEnd\n"
             "showpage\n"
             "%%Trailer\n"
             "%EOF\n";
}

// epstool's EPS with a TIFF preview: the binary header, gnuplot's EPS, then
// the preview.
QByteArray withTiffPreview(const QByteArray& eps, const QByteArray& tiff)
{
    QByteArray header(30, '\0');
    header[0] = char(0xC5);
    header[1] = char(0xD0);
    header[2] = char(0xD3);
    header[3] = char(0xC6);
    qToLittleEndian<quint32>(30, header.data() + 4);
    qToLittleEndian<quint32>(quint32(eps.size()), header.data() + 8);
    qToLittleEndian<quint32>(quint32(30 + eps.size()), header.data() + 20);
    qToLittleEndian<quint32>(quint32(tiff.size()), header.data() + 24);
    qToLittleEndian<quint16>(0xFFFF, header.data() + 28);
    return header + eps + tiff;
}

// groff's manual page: no bounding box, its medium and orientation, four
// pages (the first with lines at its top, the others all blue), the page
// set up in the document's own units from the top left.
QByteArray groffPages()
{
    QByteArray pages;
    for (int page = 1; page <= 4; ++page) {
        pages += "%%Page: " + QByteArray::number(page) + ' ' + QByteArray::number(page)
                 + "\n%%BeginPageSetup\nBP\n%%EndPageSetup\n";
        if (page == 1) {
            for (int i = 0; i < 8; ++i)
                pages += "0 0 0 setrgbcolor 72000 " + QByteArray::number(72000 + 16000 * i) + " "
                         + QByteArray::number(200000 + 30000 * i) + " 9000 rectfill\n";
            pages += "1 0 0 setrgbcolor 72000 500000 200000 200000 rectfill\n";
        } else {
            pages += "0 0 1 setrgbcolor 0 0 595000 842000 rectfill\n";
        }
        pages += "EP\n";
    }
    return "%!PS-Adobe-3.0\n"
           "%%Creator: groff version 1.22.4\n"
           "%%CreationDate: Mon Dec 14 21:00:00 2026\n"
           "%%DocumentNeededResources: font Times-Roman\n"
           "%%+ font Times-Bold\n"
           "%%DocumentSuppliedResources: procset grops 1.22 4\n"
           "%%Pages: 4\n"
           "%%PageOrder: Ascend\n"
           "%%DocumentMedia: Default 595 842 0 () ()\n"
           "%%Orientation: Portrait\n"
           "%%EndComments\n"
           "%%BeginDefaults\n"
           "%%PageMedia: Default\n"
           "%%EndDefaults\n"
           "%%BeginProlog\n"
           "%%BeginResource: procset grops 1.22 4\n"
           "/setpacking where{pop currentpacking true setpacking}if\n"
           "/grops 120 dict dup begin\n"
           "/BP{/level0 save def 1 setlinecap 1 setlinejoin 72 RES div dup scale LS{90 rotate}{0 PL translate}ifelse 1 "
           "-1 scale}bind def\n"
           "/EP{level0 restore showpage}def\n"
           "end def\n"
           "/setpacking where{pop setpacking}if\n"
           "%%EndResource\n"
           "%%EndProlog\n"
           "%%BeginSetup\n"
           "%%BeginFeature: *PageSize Default\n"
           "<< /PageSize [ 595 842 ] /ImagingBBox null >> setpagedevice\n"
           "%%EndFeature\n"
           "grops begin/DEFS 1 dict def DEFS begin/u{.001 mul}bind def end/RES 72000\n"
           "def/PL 842000 def/LS false def\n"
           "%%EndSetup\n"
           + pages
           + "%%Trailer\n"
             "end\n"
             "%%EOF\n";
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(PostScriptProducers, PagesAreShownAsGhostscriptDrawsThem)
{
    Shown s;
    kv::test::writeTiff(s.file("preview.tif"), {1}, 36, 25);
    struct Case {
        const char* file;
        QByteArray bytes;
        QRect box; // in points, y upwards
    };
    const Case cases[] = {
        {"inkscape.ps", inkscapePage(), QRect(0, 242, 403, 422)},
        {"enscript.ps", enscriptPage(), QRect(18, 36, 559, 770)},
        {"gnuplot.eps", gnuplotEps(), QRect(50, 50, 360, 252)},
        {"gnuplot-landscape.ps", gnuplotLandscape(), QRect(50, 50, 504, 720)},
        {"fig2dev.eps", fig2devEps(), QRect(0, 0, 120, 80)},
        {"epstool.eps", withTiffPreview(gnuplotEps(), bytesOf(s.file("preview.tif"))), QRect(50, 50, 360, 252)},
        // No box: its first page, at the size of its medium.
        {"groff.ps", groffPages(), QRect(0, 0, 595, 842)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = s.file(c.file);
        kv::test::writeBytes(path, c.bytes);
        const QImage page = kv::test::ghostscriptPage(path, QSize(c.box.right() + 1, c.box.bottom() + 1),
                                                      s.file(QStringLiteral("reference.ppm")));
        ASSERT_FALSE(page.isNull());
        // The page's rows run from its top: the box's top row is the page's
        // height less the box's upper edge.
        const QImage reference =
            page.copy(c.box.x(), page.height() - 1 - c.box.bottom(), c.box.width(), c.box.height());
        ASSERT_GT(kv::test::inkedShare(reference), 100);
        s.scenario.messages().clear();
        s.box->setImageName(path);
        ASSERT_TRUE(s.box->hasPicture()) << s.scenario.messages().lastText().toStdString();
        EXPECT_EQ(s.box->fileFormat(), "EPS");
        EXPECT_EQ(QSize(s.box->fileWidth(), s.box->fileHeight()), c.box.size());
        EXPECT_LE(kv::test::differingShare(s.box->picture(), reference), 10);
    }
    // The article form's thumbnail of a page whose box is far from the origin.
    QString failure;
    const QImage thumbnail = PictureThumbnail::read(s.file("inkscape.ps"), QSize(160, 120), &failure, s.libs.get());
    ASSERT_FALSE(thumbnail.isNull()) << failure.toStdString();
    const QImage page = kv::test::ghostscriptPage(s.file("inkscape.ps"), QSize(403, 664), s.file("reference.ppm"));
    const QImage reference =
        page.copy(0, 0, 403, 422).scaled(thumbnail.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LE(kv::test::differingShare(thumbnail, reference), 30);
    EXPECT_TRUE(s.scenario.messages().texts().isEmpty()) << s.scenario.messages().lastText().toStdString();
}

TEST(PostScriptProducers, ADocumentCutShortIsStillRefused)
{
    Shown s;
    // An EPS included whole in a document that is cut after it: its
    // trailer is not the document's.
    const QByteArray included = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 120 80\n%%Pages: 1\n%%EndComments\n"
                                "%%Page: 1 1\nsave\n%%BeginDocument: desenho.eps\n"
                                + fig2devEps() + "%%EndDocument\nrestore\n0 0 1 setrgbcolor 0 0 60 40 rectfill\n";
    const struct {
        const char* file;
        QByteArray bytes;
    } cases[] = {
        {"gnuplot-cut.eps", gnuplotEps(true)},
        {"enscript-cut.ps", enscriptPage(false)},
        {"included-cut.ps", included},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        kv::test::writeBytes(s.file(c.file), c.bytes);
        s.scenario.messages().clear();
        s.box->setImageName(s.file(c.file));
        EXPECT_FALSE(s.box->hasPicture());
        ASSERT_EQ(s.scenario.messages().texts().size(), 1);
        EXPECT_TRUE(s.scenario.messages().lastText().endsWith(
            QStringLiteral("o ficheiro está danificado ou não é uma imagem do seu tipo.")))
            << s.scenario.messages().lastText().toStdString();
    }
}
