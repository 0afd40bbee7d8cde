// Renders a manual written in Markdown to an A4 PDF, taking the pictures it
// names from a folder and shrinking those too wide for the text or too tall
// for the page. A heading never ends a page: it goes over to the page its
// text starts on.
//
//     lxhelprender <manual.md> <picture folder> <output.pdf> <title>
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QColor>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextFrame>
#include <QTextTable>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextImageFormat>
#include <QUrl>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <memory>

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

bool IsHeading(const QTextBlock& block)
{
    return block.blockFormat().headingLevel() > 0;
}

// The document's units are the screen's pixels, which the layout scales to the printer's.
int ScreenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

// The margins of a printed page, 2 cm, in the document's units.
int PageMargin()
{
    return int(2 / 2.54 * ScreenDpi());
}

// The manual laid out on the printer's pages, as QTextDocument::print() lays
// out its own copy, but kept, so that what is checked is what is printed.
std::unique_ptr<QTextDocument> Paginated(const QTextDocument& doc, QPagedPaintDevice& printer)
{
    std::unique_ptr<QTextDocument> pages(doc.clone());
    pages->documentLayout()->setPaintDevice(&printer);
    QTextFrameFormat frame = pages->rootFrame()->frameFormat();
    frame.setMargin(PageMargin());
    pages->rootFrame()->setFrameFormat(frame);
    pages->setPageSize(QSizeF(printer.width(), printer.height()));
    return pages;
}

// The number of the first heading, of a row of headings, whose text starts
// on a later page than the heading; -1 when every heading stands with its text.
int HeadingAtAPageFoot(const QTextDocument& pages)
{
    // Counting the pages lays out the whole document, not only as far as it was asked.
    if (pages.pageCount() == 0)
        return -1;
    const QAbstractTextDocumentLayout* layout = pages.documentLayout();
    const qreal height = pages.pageSize().height();
    // A line that does not fit goes over to the next page without its block.
    const auto pageOf = [&](const QTextBlock& block) {
        const qreal top = layout->blockBoundingRect(block).top();
        const QTextLayout* lines = block.layout();
        return int((top + (lines->lineCount() > 0 ? lines->lineAt(0).y() : 0)) / height);
    };
    for (QTextBlock block = pages.begin(); block.isValid(); block = block.next()) {
        if (!IsHeading(block) || (block.previous().isValid() && IsHeading(block.previous())))
            continue;
        QTextBlock text = block.next();
        while (text.isValid() && IsHeading(text))
            text = text.next();
        if (text.isValid() && pageOf(text) > pageOf(block))
            return block.blockNumber();
    }
    return -1;
}

// The manual laid out with every heading on the page of its text. One
// heading is moved at a time, since each one moved shifts everything after
// it, and each time on a fresh layout.
std::unique_ptr<QTextDocument> PagesWithHeadingsKept(QTextDocument& doc, QPagedPaintDevice& printer)
{
    std::unique_ptr<QTextDocument> pages = Paginated(doc, printer);
    for (int moves = 0; moves < doc.blockCount(); ++moves) {
        const int heading = HeadingAtAPageFoot(*pages);
        if (heading < 0)
            break;
        QTextBlockFormat breakBefore;
        breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(doc.findBlockByNumber(heading)).mergeBlockFormat(breakBefore);
        pages = Paginated(doc, printer);
    }
    return pages;
}

// Each page as QTextDocument::print() draws it: black text, the page number
// at the right below the text.
void Print(const QTextDocument& pages, QPagedPaintDevice& printer)
{
    QPainter painter(&printer);
    const QSizeF page = pages.pageSize();
    const qreal margin = PageMargin() * printer.logicalDpiY() / qreal(ScreenDpi());
    const qreal belowText = QFontMetrics(pages.defaultFont(), &printer).ascent() + 5 * printer.logicalDpiY() / 72.0;
    const QPointF numberAt(page.width() - margin, page.height() - margin + belowText);
    for (int index = 0; index < pages.pageCount(); ++index) {
        if (index > 0)
            printer.newPage();
        const QRectF view(0, index * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        pages.documentLayout()->draw(&painter, context);
        painter.setClipping(false);
        painter.setFont(pages.defaultFont());
        const QString number = QString::number(index + 1);
        painter.drawText(qRound(numberAt.x() - painter.fontMetrics().horizontalAdvance(number)),
                         qRound(numberAt.y() + view.top()), number);
        painter.restore();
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
    Print(*PagesWithHeadingsKept(doc, writer), writer);
    return QFileInfo(output).size() > 0 ? 0 : 1;
}
