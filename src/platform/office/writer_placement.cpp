/*
 * Places each inserted document within the joined Writer document. Its start gets its own page
 * style copied from the source's first page style, a bookmark with a name not yet taken, and a
 * contents mark that the table of contents built by insertContents lists. The made vector passed
 * to startOwnPageStyle carries state from one call to the next: each style made so far is kept
 * with its description, so a later document whose first page style compares equal reuses that name
 * instead of getting a copy. insertContents must run before updateContents, which finds the index
 * only by its fixed name. startOnOddPages works on the laid-out pages, so it belongs after all
 * documents are in place.
 */
#include "platform/office/writer_placement.h"

#include "platform/office/writer_text.h"

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexReplace.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XDocumentIndexesSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCopy.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XRefreshable.hpp>

#include <algorithm>
#include <functional>
#include <iterator>

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// The texts of a page style's headers and footers: the one of every page, then those of left and
// first pages where they are not shared with it.
const char *const headerAndFooterTexts[] = {"HeaderText", "HeaderTextLeft", "HeaderTextFirst",
                                            "FooterText", "FooterTextLeft", "FooterTextFirst"};

// The name of the table of contents that lists the joined documents, which no document's own has.
const rtl::OUString contentsName("Joined documents");

// Creates the named service through the target's own factory; throws when the target is not a
// service factory.
Reference<css::uno::XInterface> newInstance(const Reference<css::lang::XComponent> &target, const char *service)
{
    return Reference<css::lang::XMultiServiceFactory>(target, UNO_QUERY_THROW)
        ->createInstance(rtl::OUString::createFromAscii(service));
}

// One entry of an index line format: a property sequence whose only value is TokenType.
css::uno::Sequence<css::beans::PropertyValue> token(const char *type)
{
    return properties({property("TokenType", css::uno::Any(rtl::OUString::createFromAscii(type)))});
}

// Properties a made page style does not take over: its next pages stay in it, and it is shown.
bool takesOver(const css::beans::Property &property)
{
    // Read-only properties cannot be set on the made style. Interface-typed ones, such as the
    // header and footer texts, are objects of the source document; copyPageStyle copies those
    // texts separately.
    return !(property.Attributes & css::beans::PropertyAttribute::READONLY)
           && property.Type.getTypeClass() != css::uno::TypeClass_INTERFACE
           && property.Name != "FollowStyle" && property.Name != "Hidden";
}

// Throws when the document has no PageStyles family.
Reference<css::container::XNameContainer> pageStylesOf(const Reference<css::lang::XComponent> &document)
{
    return Reference<css::container::XNameContainer>(
        Reference<css::style::XStyleFamiliesSupplier>(document, UNO_QUERY_THROW)
            ->getStyleFamilies()
            ->getByName(rtl::OUString("PageStyles")),
        UNO_QUERY_THROW);
}

// The page style of the document's first page.
Reference<css::beans::XPropertySet> firstPageStyle(const Reference<css::lang::XComponent> &document)
{
    // The page style name is read at a cursor on the very start of the body text, where the first
    // page begins.
    const Reference<css::text::XText> text = Reference<css::text::XTextDocument>(document, UNO_QUERY_THROW)->getText();
    rtl::OUString name;
    Reference<css::beans::XPropertySet>(text->createTextCursorByRange(text->getStart()), UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("PageStyleName"))
        >>= name;
    // A name that is no page style of the document, an empty one for instance, falls back to
    // "Standard".
    const Reference<css::container::XNameContainer> styles = pageStylesOf(document);
    return Reference<css::beans::XPropertySet>(
        styles->getByName(styles->hasByName(name) ? name : rtl::OUString("Standard")), UNO_QUERY_THROW);
}

// What a page style made from the style would be, to know the styles alike.
MadePageStyle descriptionOf(const Reference<css::beans::XPropertySet> &style)
{
    // The description holds only what takesOver lets through, the same set copyPageStyle later
    // sets on the made style.
    MadePageStyle description;
    for (const css::beans::Property &property : style->getPropertySetInfo()->getProperties())
        if (takesOver(property))
            description.values.emplace_back(property.Name, style->getPropertyValue(property.Name));
    // Sorted by name, so that two descriptions compare equal with == whatever order getProperties
    // lists the properties in.
    std::sort(description.values.begin(), description.values.end(),
              [](const auto &one, const auto &other) { return one.first < other.first; });
    // Only the plain string of each text is compared: a missing text and an empty one both give an
    // empty string and so look alike.
    for (const char *name : headerAndFooterTexts) {
        const Reference<css::text::XText> text(style->getPropertyValue(rtl::OUString::createFromAscii(name)), UNO_QUERY);
        description.headerAndFooterTexts.push_back(text.is() ? text->getString() : rtl::OUString());
    }
    return description;
}

// Copies the style's page setup, then its headers' and footers' texts, whole with their fields
// and formatting, into the made style.
void copyPageStyle(const Reference<css::beans::XPropertySet> &from, const Reference<css::beans::XPropertySet> &to,
                   const MadePageStyle &description)
{
    // Twice: some settings take effect only once another is on (a header's height once there is
    // a header).
    for (int pass = 0; pass < 2; ++pass)
        for (const auto &[name, value] : description.values) {
            // A setting that throws is skipped on its own; the rest of the pass and the second
            // pass go on.
            try {
                to->setPropertyValue(name, value);
            } catch (const css::uno::Exception &) {
                // A setting this style cannot take the way it was read (a deprecated alias of another).
            }
        }
    // Target texts already written. A left or first text shared with the every-page one is the
    // same object, so copying into it again would write the same content twice.
    std::vector<Reference<css::text::XText>> filled;
    for (const char *name : headerAndFooterTexts) {
        const rtl::OUString property = rtl::OUString::createFromAscii(name);
        const Reference<css::text::XTextCopy> source(from->getPropertyValue(property), UNO_QUERY);
        const Reference<css::text::XText> target(to->getPropertyValue(property), UNO_QUERY);
        // A shared left or first page text is the text of every page, already copied.
        if (!source.is() || !target.is() || std::find(filled.begin(), filled.end(), target) != filled.end())
            continue;
        // Copies the source's content, with its fields and formatting, into the made style's text.
        Reference<css::text::XTextCopy>(target, UNO_QUERY_THROW)->copyText(source);
        filled.push_back(target);
    }
}

// Where a position's text begins a page: its table, when it is in one, or its paragraph.
Reference<css::beans::XPropertySet> pageStarter(const Reference<css::text::XTextRange> &position)
{
    // Throws when the position has no properties, so it must be a cursor or a paragraph. A page
    // style set on a paragraph inside a table would not start the page; the table's own
    // PageDescName does.
    const Reference<css::beans::XPropertySet> paragraph(position, UNO_QUERY_THROW);
    const Reference<css::beans::XPropertySet> table(paragraph->getPropertyValue(rtl::OUString("TextTable")), UNO_QUERY);
    return table.is() ? table : paragraph;
}

} // namespace

rtl::OUString unusedName(const QString &name, const std::function<bool(const rtl::OUString &)> &taken)
{
    // Worked example: with "Report" and "Report_2" taken and "Report_3" free, the result is
    // "Report_3". Numbering starts at 2, so "_1" is never tried, and the loop runs until taken
    // returns false.
    rtl::OUString candidate = toOU(name);
    for (int number = 2; taken(candidate); ++number)
        candidate = toOU(QStringLiteral("%1_%2").arg(name).arg(number));
    return candidate;
}

void startOwnPageStyle(const Reference<css::lang::XComponent> &target, const Reference<css::lang::XComponent> &source,
                       const Reference<css::text::XTextRange> &position, const QString &name,
                       std::vector<MadePageStyle> &made)
{
    // Only the source's first page style is copied; any other page styles it uses are not.
    const Reference<css::beans::XPropertySet> first = firstPageStyle(source);
    MadePageStyle description = descriptionOf(first);
    // Alike means every copied value and every header and footer string are equal. Then the
    // earlier style's name is used and nothing new is made.
    const auto alike = std::find_if(made.begin(), made.end(), [&description](const MadePageStyle &style) {
        return style.values == description.values && style.headerAndFooterTexts == description.headerAndFooterTexts;
    });
    if (alike != made.end()) {
        description.name = alike->name;
    } else {
        const Reference<css::container::XNameContainer> styles = pageStylesOf(target);
        // Made unique among the target's page styles, so an existing style of that name is neither
        // replaced nor changed.
        description.name = unusedName(name, [&styles](const rtl::OUString &candidate) { return styles->hasByName(candidate); });
        const Reference<css::beans::XPropertySet> style(
            Reference<css::lang::XMultiServiceFactory>(target, UNO_QUERY_THROW)
                ->createInstance(rtl::OUString("com.sun.star.style.PageStyle")),
            UNO_QUERY_THROW);
        // The new style is put into the target's page styles first; its settings and texts are
        // copied into it afterwards.
        styles->insertByName(description.name, css::uno::Any(style));
        copyPageStyle(first, style, description);
        // Remembered with its name, so that later calls given the same vector can match against
        // it.
        made.push_back(description);
    }
    // Setting a page style name on the first paragraph or table starts a new page in that style
    // there.
    pageStarter(position)->setPropertyValue(rtl::OUString("PageDescName"), css::uno::Any(description.name));
}

QString setBookmark(const Reference<css::lang::XComponent> &target, const Reference<css::text::XTextRange> &position,
                    const QString &name)
{
    // Bookmark names are checked against those already in the target, so an earlier document's
    // bookmark keeps its name.
    const Reference<css::container::XNameAccess> bookmarks =
        Reference<css::text::XBookmarksSupplier>(target, UNO_QUERY_THROW)->getBookmarks();
    const Reference<css::text::XTextContent> bookmark(
        Reference<css::lang::XMultiServiceFactory>(target, UNO_QUERY_THROW)
            ->createInstance(rtl::OUString("com.sun.star.text.Bookmark")),
        UNO_QUERY_THROW);
    const rtl::OUString unused =
        unusedName(name, [&bookmarks](const rtl::OUString &candidate) { return bookmarks->hasByName(candidate); });
    Reference<css::container::XNamed>(bookmark, UNO_QUERY_THROW)->setName(unused);
    // Inserted at the position without replacing its text (the false argument); the bookmark is a
    // point unless the position spans text.
    position->getText()->insertTextContent(position, bookmark, false);
    return fromOU(unused);
}

void markContentsEntry(const Reference<css::lang::XComponent> &target, const Reference<css::text::XTextRange> &position,
                       const QString &entry)
{
    // The entry text stands in for the marked text in the contents. Level 1 matches the line
    // format that insertContents sets at index 1.
    const Reference<css::beans::XPropertySet> mark(newInstance(target, "com.sun.star.text.ContentIndexMark"),
                                                   UNO_QUERY_THROW);
    mark->setPropertyValue(rtl::OUString("AlternativeText"), css::uno::Any(toOU(entry)));
    mark->setPropertyValue(rtl::OUString("Level"), css::uno::Any(sal_Int16(1)));
    position->getText()->insertTextContent(position, Reference<css::text::XTextContent>(mark, UNO_QUERY_THROW), false);
}

void insertContents(const Reference<css::lang::XComponent> &target, bool startNewParagraph)
{
    const Reference<css::text::XText> text = Reference<css::text::XTextDocument>(target, UNO_QUERY_THROW)->getText();
    // A Standard paragraph at the end of the text, with no page break before it, holds the index.
    const Reference<css::text::XTextCursor> cursor = plainParagraphAtEnd(text, startNewParagraph, false);
    const Reference<css::beans::XPropertySet> contents(newInstance(target, "com.sun.star.text.ContentIndex"),
                                                       UNO_QUERY_THROW);
    Reference<css::container::XNamed>(contents, UNO_QUERY_THROW)->setName(contentsName);
    // Headings are not gathered; only the ContentIndexMarks placed by markContentsEntry make
    // lines.
    contents->setPropertyValue(rtl::OUString("CreateFromOutline"), css::uno::Any(false));
    contents->setPropertyValue(rtl::OUString("CreateFromMarks"), css::uno::Any(true));
    contents->setPropertyValue(rtl::OUString("Title"), css::uno::Any(rtl::OUString("Contents")));
    // Each line the entry, dots and its page number, all of it a link to where the entry begins.
    css::uno::Sequence<css::beans::PropertyValue> tabStop = token("TokenTabStop");
    appendProperty(tabStop, property("TabStopRightAligned", css::uno::Any(true)));
    appendProperty(tabStop, property("TabStopFillCharacter", css::uno::Any(rtl::OUString("."))));
    const css::uno::Sequence<css::beans::PropertyValue> tokens[] = {
        token("TokenHyperlinkStart"), token("TokenEntryText"), tabStop, token("TokenPageNumber"), token("TokenHyperlinkEnd")};
    // The tokens in order: link start, entry text, a right-aligned tab stop filled with dots, page
    // number, link end.
    const css::uno::Sequence<css::uno::Sequence<css::beans::PropertyValue>> line(tokens, sal_Int32(std::size(tokens)));
    // Index 0 of LevelFormat is the title's format, so index 1 is the format of level-1 entries.
    Reference<css::container::XIndexReplace>(contents->getPropertyValue(rtl::OUString("LevelFormat")), UNO_QUERY_THROW)
        ->replaceByIndex(1, css::uno::Any(line));
    text->insertTextContent(Reference<css::text::XTextRange>(cursor, UNO_QUERY_THROW),
                            Reference<css::text::XTextContent>(contents, UNO_QUERY_THROW), false);
}

void updateContents(const Reference<css::lang::XComponent> &target)
{
    const Reference<css::container::XNameAccess> indexes(
        Reference<css::text::XDocumentIndexesSupplier>(target, UNO_QUERY_THROW)->getDocumentIndexes(), UNO_QUERY_THROW);
    // Looked up by the fixed name; getByName throws when insertContents has not made it.
    Reference<css::util::XRefreshable>(indexes->getByName(contentsName), UNO_QUERY_THROW)->refresh();
}

void startOnOddPages(const Reference<css::lang::XComponent> &target, const Reference<css::frame::XController> &controller,
                     const std::vector<Reference<css::text::XTextRange>> &starts)
{
    // A page number is set where a page style starts: the joined document's default one where
    // the document starts none of its own.
    for (const Reference<css::text::XTextRange> &start : starts) {
        // Where a position already starts a page style, it is kept; only starters without one get
        // "Standard".
        const Reference<css::beans::XPropertySet> starter = pageStarter(start);
        rtl::OUString style;
        starter->getPropertyValue(rtl::OUString("PageDescName")) >>= style;
        if (style.isEmpty())
            starter->setPropertyValue(rtl::OUString("PageDescName"), css::uno::Any(rtl::OUString("Standard")));
    }
    const Reference<css::util::XRefreshable> layout(target, UNO_QUERY_THROW);
    // The layout is refreshed first so that the page numbers read below reflect the page styles
    // just set.
    layout->refresh();
    std::vector<sal_Int16> pages;
    const Reference<css::text::XTextViewCursor> view =
        Reference<css::text::XTextViewCursorSupplier>(controller, UNO_QUERY_THROW)->getViewCursor();
    for (const Reference<css::text::XTextRange> &start : starts) {
        // Moves the visible cursor of the controller's view to each start in turn and reads its
        // page.
        view->gotoRange(start, false);
        pages.push_back(Reference<css::text::XPageCursor>(view, UNO_QUERY_THROW)->getPage());
    }
    // Each blank page moves the pages after it on by one.
    sal_Int16 blankPagesBefore = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        // All pages are read before any offset is set, so each earlier blank page is added by
        // hand. Worked example: pages 1, 4 and 7. Page 1 is odd and stays. Page 4 is even: offset
        // 5, one blank before. Page 7 plus 1 gives 8, which is even: offset 9.
        const sal_Int16 page = sal_Int16(pages[i] + blankPagesBefore);
        if (page % 2 == 0) {
            pageStarter(starts[i])->setPropertyValue(rtl::OUString("PageNumberOffset"), css::uno::Any(sal_Int16(page + 1)));
            ++blankPagesBefore;
        }
    }
    // Laid out again so the document shows the blank pages the new offsets bring.
    layout->refresh();
}
