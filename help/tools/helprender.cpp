// Renders a manual written in Markdown to an A4 PDF, taking the pictures it
// names from a folder and shrinking those too wide for the text or too tall
// for the page.
//
//     lxhelprender <manual.md> <picture folder> <output.pdf> <title>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QColor>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextFrame>
#include <QTextTable>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <QVector>

#include <algorithm>
#include <cstdio>

namespace {

// The text width of an A4 page inside the 2 cm margins that printing adds,
// in the document's units of 1/96 inch.
constexpr qreal kTextWidth = (210.0 - 40.0) / 25.4 * 96.0;
// Tall pictures keep room for their text on the page.
constexpr qreal kPictureHeight = 0.55 * (297.0 - 40.0) / 25.4 * 96.0;

struct Picture {
    int position;
    int length;
    QTextImageFormat format;
};

bool AddPictures(QTextDocument& doc, const QString& folder)
{
    QVector<Picture> pictures;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures.append({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }
    }
    for (Picture& picture : pictures) {
        const QString name = picture.format.name();
        const QImage image(QDir(folder).filePath(name));
        if (image.isNull()) {
            std::fprintf(stderr, "lxhelprender: no picture %s in %s\n", qPrintable(name), qPrintable(folder));
            return false;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        const qreal scale = std::min({1.0, kTextWidth / image.width(), kPictureHeight / image.height()});
        picture.format.setWidth(image.width() * scale);
        picture.format.setHeight(image.height() * scale);
        QTextCursor cursor(&doc);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
    return true;
}

// Markdown code gets the system's fixed font, which off screen is no fixed
// font at all: it is the only text that names a family, and gets a real one.
// Tables get room inside their cells.
void StyleDocument(QTextDocument& doc)
{
    QTextCharFormat code;
    code.setFontFamily(QStringLiteral("DejaVu Sans Mono"));
    code.setFontFamilies({QStringLiteral("DejaVu Sans Mono")});
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().hasProperty(QTextFormat::FontFamily))
                continue;
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(code);
        }
    }
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            QTextTableFormat format = table->format();
            format.setCellPadding(4);
            format.setCellSpacing(0);
            format.setBorderCollapse(true);
            format.setBorderBrush(QColor(0x99, 0x99, 0x99));
            table->setFormat(format);
        }
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: lxhelprender <manual.md> <picture folder> <output.pdf> <title>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);

    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lxhelprender: cannot read %s\n", qPrintable(source));
        return 1;
    }
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    doc.setMarkdown(QString::fromUtf8(file.readAll()), QTextDocument::MarkdownDialectGitHub);
    if (!AddPictures(doc, folder))
        return 1;
    StyleDocument(doc);

    QDir().mkpath(QFileInfo(output).path());
    QPdfWriter writer(output);
    writer.setTitle(QString::fromLocal8Bit(argv[4]));
    writer.setCreator(QStringLiteral("LumvarnX"));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    doc.print(&writer);
    return QFileInfo(output).size() > 0 ? 0 : 1;
}
