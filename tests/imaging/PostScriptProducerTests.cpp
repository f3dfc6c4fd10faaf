// PostScript and EPS as the programs that write most of them write them
// (their comments, boxes and trailers), shown by the control as Ghostscript
// itself draws the same file: the whole page from its origin, cut to the
// picture's box, so that a blank, shifted, cropped, mirrored or negative
// picture fails. A file Ghostscript cannot draw is refused.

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

// matplotlib 3.6's EPS of a figure 462 x 346 points, drawn from the box's
// corner; it ends with its page, without a trailer or "%%EOF". With `text`
// a letter of its own Type 3 font (a block), with `image` a picture 16 x 8
// in four colours, scaled ten times.
QByteArray matplotlibEps(bool text, bool image)
{
    QByteArray prolog = "%%BeginProlog\n"
                        "/mpldict 11 dict def\n"
                        "mpldict begin\n"
                        "/_d { bind def } bind def\n"
                        "/m { moveto } _d\n"
                        "/l { lineto } _d\n"
                        "/r { rlineto } _d\n"
                        "/c { curveto } _d\n"
                        "/cl { closepath } _d\n"
                        "/ce { closepath eofill } _d\n"
                        "/box {\n"
                        "      m\n"
                        "      1 index 0 r\n"
                        "      0 exch r\n"
                        "      neg 0 r\n"
                        "      cl\n"
                        "    } _d\n"
                        "/clipbox {\n"
                        "      box\n"
                        "      clip\n"
                        "      newpath\n"
                        "    } _d\n"
                        "/sc { setcachedevice } _d\n";
    if (text)
        prolog += "%!PS-Adobe-3.0 Resource-Font\n"
                  "%%Creator: Converted from TrueType to Type 3 by Matplotlib.\n"
                  "10 dict begin\n"
                  "/FontName /DejaVuSans def\n"
                  "/PaintType 0 def\n"
                  "/FontMatrix [0.00048828125 0 0 0.00048828125 0 0] def\n"
                  "/FontBBox [-2090 -948 3673 2524] def\n"
                  "/FontType 3 def\n"
                  "/Encoding [/A] def\n"
                  "/CharStrings 2 dict dup begin\n"
                  "/.notdef 0 def\n"
                  "/A{1401 0 16 0 1384 1493 sc\n"
                  "16 0 m\n"
                  "1384 0 l\n"
                  "1384 1493 l\n"
                  "16 1493 l\n"
                  "ce} _d\n"
                  "end readonly def\n"
                  "\n"
                  "/BuildGlyph {\n"
                  " exch begin\n"
                  " CharStrings exch\n"
                  " 2 copy known not {pop /.notdef} if\n"
                  " true 3 1 roll get exec\n"
                  " end\n"
                  "} _d\n"
                  "\n"
                  "/BuildChar {\n"
                  " 1 index /Encoding get exch get\n"
                  " 1 index /BuildGlyph get exec\n"
                  "} _d\n"
                  "\n"
                  "FontName currentdict end definefont pop\n";
    prolog += "end\n%%EndProlog\n";
    // A filled rectangle as the figure's patches are written.
    const auto patch = [](int x, int y, int w, int h, const char* colour) {
        const auto n = [](int v) { return QByteArray::number(v); };
        return "gsave\n" + n(x) + ' ' + n(y) + " m\n" + n(x + w) + ' ' + n(y) + " l\n" + n(x + w) + ' ' + n(y + h)
               + " l\n" + n(x) + ' ' + n(y + h) + " l\ncl\n" + colour + " setrgbcolor\nfill\ngrestore\n";
    };
    QByteArray body = "mpldict begin\n"
                      "75.6 223.2 translate\n"
                      "460.8 345.6 0 0 clipbox\n"
                      "gsave\n"
                      "0 0 m\n"
                      "460.8 0 l\n"
                      "460.8 345.6 l\n"
                      "0 345.6 l\n"
                      "cl\n"
                      "1.000 setgray\n"
                      "fill\n"
                      "grestore\n"
                      + patch(0, 0, 230, 345, "1.000 0.000 0.000") + patch(230, 0, 230, 345, "0.000 0.000 1.000")
                      + patch(0, 310, 460, 35, "0.000 0.502 0.000") + patch(0, 0, 46, 46, "0.000 0.000 0.000");
    if (text)
        body += "gsave\n"
                "300 150 translate\n"
                "0 rotate\n"
                "/DejaVuSans 48.0 selectfont\n"
                "0 0 moveto\n"
                "/A glyphshow\n"
                "grestore\n";
    if (image) {
        QByteArray hex;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x)
                hex += x < 8 ? (y < 4 ? "ffff00" : "00ffff") : (y < 4 ? "ff00ff" : "000000");
            hex += '\n';
        }
        body += "gsave\n"
                "40 60 translate\n"
                "[1 0 0 1 0 0] concat\n"
                "160 80 scale\n"
                "/DataString 16 string def\n"
                "16 8 8 [ 16 0 0 -8 0 8 ]\n"
                "{\n"
                "currentfile DataString readhexstring pop\n"
                "} bind false 3 colorimage\n"
                + hex + "grestore\n";
    }
    return "%!PS-Adobe-3.0 EPSF-3.0\n"
           "%%Title: figura.eps\n"
           "%%Creator: Matplotlib v3.6.3, https://matplotlib.org/\n"
           "%%CreationDate: Mon Dec 14 21:00:00 2026\n"
           "%%Orientation: portrait\n"
           "%%BoundingBox: 75 223 537 569\n"
           "%%HiResBoundingBox: 75.600000 223.200000 536.400000 568.800000\n"
           "%%EndComments\n"
           + prolog + body + "end\nshowpage\n";
}

// Dia's EPS of a diagram 10 x 6 cm: its page in centimetres from the top
// left, its shapes as paths; it ends with its page.
QByteArray diaEps()
{
    const auto n = [](double v) { return QByteArray::number(v, 'f', 6); };
    // A rectangle of the diagram in centimetres, filled.
    const auto shape = [&](double x, double y, double w, double h, const char* colour) {
        return "n " + n(x) + ' ' + n(y) + " m " + n(x + w) + ' ' + n(y) + " l " + n(x + w) + ' ' + n(y + h) + " l "
               + n(x) + ' ' + n(y + h) + " l cp\n" + colour + " srgb\nf\n";
    };
    return "%!PS-Adobe-2.0 EPSF-2.0\n"
           "%%Title: diagrama.dia\n"
           "%%Creator: Dia v0.97.3\n"
           "%%CreationDate: Mon Dec 14 21:00:00 2026\n"
           "%%For: operador\n"
           "%%Orientation: Portrait\n"
           "%%Magnification: 1.0000\n"
           "%%BoundingBox: 0 0 284 170\n"
           "%%BeginSetup\n"
           "%%EndSetup\n"
           "%%EndComments\n"
           "%%BeginProlog\n"
           "/cp {closepath} bind def\n"
           "/c {curveto} bind def\n"
           "/f {fill} bind def\n"
           "/a {arc} bind def\n"
           "/ef {eofill} bind def\n"
           "/ex {exch} bind def\n"
           "/gr {grestore} bind def\n"
           "/gs {gsave} bind def\n"
           "/sa {save} bind def\n"
           "/rs {restore} bind def\n"
           "/l {lineto} bind def\n"
           "/m {moveto} bind def\n"
           "/rm {rmoveto} bind def\n"
           "/n {newpath} bind def\n"
           "/s {stroke} bind def\n"
           "/slc {setlinecap} bind def\n"
           "/slj {setlinejoin} bind def\n"
           "/slw {setlinewidth} bind def\n"
           "/srgb {setrgbcolor} bind def\n"
           "/sc {scale} bind def\n"
           "/sd {setdash} bind def\n"
           "/tr {translate} bind def\n"
           "\n"
           "28.346000 -28.346000 scale\n"
           "-1.000000 -7.000000 translate\n"
           "%%EndProlog\n"
           "\n"
           "\n"
           "0.100000 slw\n"
           "[] 0 sd\n"
           "0 slc\n"
           + shape(1, 1, 5, 6, "1.000000 0.000000 0.000000") + shape(6, 1, 5, 6, "0.000000 0.000000 1.000000")
           + shape(1, 1, 10, 0.6, "0.000000 1.000000 0.000000") + shape(1, 6, 1, 1, "0.000000 0.000000 0.000000")
           + "showpage\n";
}

// An EPS that gives its box at its end ("(atend)"), 200 x 120 points away
// from the origin.
QByteArray boxAtTheEnd()
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n"
           "%%Creator: Cartaz 2.1\n"
           "%%BoundingBox: (atend)\n"
           "%%Pages: 1\n"
           "%%EndComments\n"
           "%%Page: 1 1\n"
           + drawing(QRect(30, 40, 200, 120), "rectfill", "setrgbcolor")
           + "showpage\n"
             "%%Trailer\n"
             "%%BoundingBox: 30 40 230 160\n"
             "%%EOF\n";
}

// A document printed to a file through a PostScript printer's driver:
// Windows' driver opens and ends the job with Ctrl-D, its box at the end;
// a printer's job language wraps the job of another around its PostScript,
// its page A4 by its medium. Lines end with carriage return and line feed.
QByteArray printedToFile(bool jobLanguage)
{
    QByteArray text = "%!PS-Adobe-3.0\n"
                      "%%Title: Documento1\n"
                      "%%Creator: PScript5.dll Version 5.2.2\n"
                      "%%CreationDate: 12/14/2026 21:00:00\n"
                      "%%For: operador\n"
                      + QByteArray(jobLanguage ? "%%DocumentMedia: A4 595 842 0 () ()\n" : "%%BoundingBox: (atend)\n")
                      + "%%Pages: (atend)\n"
                        "%%Orientation: Portrait\n"
                        "%%DocumentData: Clean7Bit\n"
                        "%%LanguageLevel: 3\n"
                        "%%EndComments\n"
                        "%%BeginProlog\n"
                        "/bd {bind def} bind def\n"
                        "/rf {rectfill} bd\n"
                        "/sc {setrgbcolor} bd\n"
                        "%%EndProlog\n"
                        "%%BeginSetup\n"
                        "%%BeginFeature: *PageSize A4\n"
                        "<</PageSize [595 842] /ImagingBBox null>> setpagedevice\n"
                        "%%EndFeature\n"
                        "%%EndSetup\n"
                        "%%Page: 1 1\n"
                      + drawing(QRect(12, 12, 571, 818), "rf", "sc")
                      + "showpage\n"
                        "%%Trailer\n"
                      + QByteArray(jobLanguage ? "" : "%%BoundingBox: 12 12 583 830\n")
                      + "%%Pages: 1\n"
                        "%%EOF\n";
    text.replace("\n", "\r\n");
    if (!jobLanguage)
        return '\x04' + text + '\x04';
    return "\x1b%-12345X@PJL JOB NAME=\"Documento1\"\r\n"
           "@PJL SET RESOLUTION = 600\r\n"
           "@PJL ENTER LANGUAGE = POSTSCRIPT\r\n"
           + text
           + "\x1b%-12345X@PJL EOJ NAME=\"Documento1\"\r\n"
             "\x1b%-12345X";
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

namespace {

struct Page {
    const char* file;
    QByteArray bytes;
    QRect box; // in points, y upwards
};

// The page written to a file and shown by the control as Ghostscript draws
// it: the whole page from its origin, cut to the box.
void expectShownAsGhostscriptDrawsIt(Shown& s, const Page& c)
{
    SCOPED_TRACE(c.file);
    const QString path = s.file(c.file);
    kv::test::writeBytes(path, c.bytes);
    const QImage page = kv::test::ghostscriptPage(path, QSize(c.box.right() + 1, c.box.bottom() + 1),
                                                  s.file(QStringLiteral("reference.ppm")));
    ASSERT_FALSE(page.isNull());
    // The page's rows run from its top: the box's top row is the page's
    // height less the box's upper edge.
    const QImage reference = page.copy(c.box.x(), page.height() - 1 - c.box.bottom(), c.box.width(), c.box.height());
    ASSERT_GT(kv::test::inkedShare(reference), 100);
    s.scenario.messages().clear();
    s.box->setImageName(path);
    ASSERT_TRUE(s.box->hasPicture()) << s.scenario.messages().lastText().toStdString();
    EXPECT_EQ(s.box->fileFormat(), "EPS");
    EXPECT_EQ(QSize(s.box->fileWidth(), s.box->fileHeight()), c.box.size());
    EXPECT_LE(kv::test::differingShare(s.box->picture(), reference), 10);
}

} // namespace

TEST(PostScriptProducers, PagesAreShownAsGhostscriptDrawsThem)
{
    Shown s;
    kv::test::writeTiff(s.file("preview.tif"), {1}, 36, 25);
    const Page cases[] = {
        {"inkscape.ps", inkscapePage(), QRect(0, 242, 403, 422)},
        {"enscript.ps", enscriptPage(), QRect(18, 36, 559, 770)},
        {"gnuplot.eps", gnuplotEps(), QRect(50, 50, 360, 252)},
        {"gnuplot-landscape.ps", gnuplotLandscape(), QRect(50, 50, 504, 720)},
        {"fig2dev.eps", fig2devEps(), QRect(0, 0, 120, 80)},
        {"epstool.eps", withTiffPreview(gnuplotEps(), bytesOf(s.file("preview.tif"))), QRect(50, 50, 360, 252)},
        // No box: its first page, at the size of its medium.
        {"groff.ps", groffPages(), QRect(0, 0, 595, 842)},
    };
    for (const Page& c : cases)
        expectShownAsGhostscriptDrawsIt(s, c);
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

// Whether a file is whole is Ghostscript's to say, not how its program ends
// it: files it draws are shown, however they end (matplotlib's and Dia's
// without a trailer or "%%EOF", and an EPS cut between its operators, which
// Ghostscript draws as far as it goes), with their box at the end, their
// lines ended by carriage returns, or printed to a file by a printer's driver.
TEST(PostScriptProducers, WhatGhostscriptDrawsIsShownWhateverWroteIt)
{
    Shown s;
    QByteArray carriageReturns = gnuplotEps();
    carriageReturns.replace('\n', '\r');
    const QRect figure(75, 223, 462, 346);
    const Page cases[] = {
        {"matplotlib.eps", matplotlibEps(false, false), figure},
        {"matplotlib-text.eps", matplotlibEps(true, false), figure},
        {"matplotlib-image.eps", matplotlibEps(false, true), figure},
        {"dia.eps", diaEps(), QRect(0, 0, 284, 170)},
        {"gnuplot-cut.eps", gnuplotEps(true), QRect(50, 50, 360, 252)},
        {"atend.eps", boxAtTheEnd(), QRect(30, 40, 200, 120)},
        {"mac.eps", carriageReturns, QRect(50, 50, 360, 252)},
        {"printed.ps", printedToFile(false), QRect(12, 12, 571, 818)},
        {"printed-pjl.ps", printedToFile(true), QRect(0, 0, 595, 842)},
    };
    for (const Page& c : cases)
        expectShownAsGhostscriptDrawsIt(s, c);
    EXPECT_TRUE(s.scenario.messages().texts().isEmpty()) << s.scenario.messages().lastText().toStdString();
}

// What Ghostscript cannot draw is damaged: a file cut within a procedure,
// and a document cut before it shows its page.
TEST(PostScriptProducers, AFileGhostscriptCannotDrawIsRefused)
{
    Shown s;
    const QByteArray gnuplot = gnuplotEps();
    const QByteArray matplotlib = matplotlibEps(true, false);
    // An EPS included whole, its page turned off as including programs do,
    // in a document that is cut after it: its page is not the document's.
    const QByteArray included = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 120 80\n%%Pages: 1\n%%EndComments\n"
                                "%%Page: 1 1\nsave\n/showpage {} def\n%%BeginDocument: desenho.eps\n"
                                + fig2devEps() + "%%EndDocument\nrestore\n0 0 1 setrgbcolor 0 0 60 40 rectfill\n";
    const struct {
        const char* file;
        QByteArray bytes;
    } cases[] = {
        {"gnuplot-cut.eps", gnuplot.left(gnuplot.indexOf("closepath} bind def"))},
        {"matplotlib-cut.eps", matplotlib.left(matplotlib.indexOf("1384 1493 l"))},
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
