/*
 * Works on the text of Writer documents. It splits a text into sentences, descending into table
 * cells, and can delete a sentence together with a paragraph or table it leaves empty. It counts
 * visible characters across the body, headers and footers, footnotes, endnotes, frames and tables.
 * It also prepares a plain paragraph at the end of a text and inserts a file, checking that the
 * file's letters arrived. Each Sentence carries its range, its paragraph and its outermost table,
 * which deleteSentence uses to clean up after clearing the range. visibleCharacters is the one
 * counting rule: ASCII whitespace, no-break spaces and line and paragraph separators are not
 * counted.
 */
#include "platform/office/writer_text.h"

#include <com/sun/star/beans/XMultiPropertyStates.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XSentenceCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFramesSupplier.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <rtl/character.hxx>

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// The sentence cursor starts at the paragraph's start; each step yields the range from the
// previous position to the next sentence start, or to the paragraph's end on the last step.
void collectParagraphSentences(const Reference<css::text::XTextContent> &paragraph,
                               const Reference<css::text::XTextTable> &table, std::vector<Sentence> &sentences)
{
    const Reference<css::text::XTextRange> whole = paragraph->getAnchor();
    const Reference<css::text::XText> text = whole->getText();
    const Reference<css::text::XTextRangeCompare> compare(text, UNO_QUERY_THROW);
    const Reference<css::text::XTextRange> end = whole->getEnd();
    const Reference<css::text::XSentenceCursor> cursor(text->createTextCursorByRange(whole->getStart()),
                                                       UNO_QUERY_THROW);
    const Reference<css::text::XTextRange> position(cursor, UNO_QUERY_THROW);
    for (;;) {
        const Reference<css::text::XTextRange> start = position->getStart();
        // The cursor may report a move without moving, or move on into the next paragraph.
        const bool moved = cursor->gotoNextSentence(false) && compare->compareRegionStarts(start, position) == 1
                           && compare->compareRegionStarts(position, end) == 1;
        const Reference<css::text::XTextCursor> range = text->createTextCursorByRange(start);
        range->gotoRange(moved ? position->getStart() : end, true);
        // Ranges holding only whitespace, such as the gap after a final full stop, are not kept as
        // sentences.
        if (!range->getString().trim().isEmpty())
            sentences.push_back({range, paragraph, table});
        if (!moved)
            return;
    }
}

// outerTable stays the outermost table through nested ones, so deleteSentence tests and removes
// the whole outer table. Elements that are neither tables nor paragraphs are skipped.
void collectSentences(const Reference<css::text::XText> &text, const Reference<css::text::XTextTable> &outerTable,
                      std::vector<Sentence> &sentences)
{
    const Reference<css::container::XEnumeration> parts =
        Reference<css::container::XEnumerationAccess>(text, UNO_QUERY_THROW)->createEnumeration();
    while (parts->hasMoreElements()) {
        const Reference<css::lang::XServiceInfo> part(parts->nextElement(), UNO_QUERY);
        if (const Reference<css::text::XTextTable> table(part, UNO_QUERY); table.is()) {
            for (const rtl::OUString &cell : table->getCellNames())
                collectSentences(Reference<css::text::XText>(table->getCellByName(cell), UNO_QUERY_THROW),
                                 outerTable.is() ? outerTable : table, sentences);
        } else if (part.is() && part->supportsService(rtl::OUString("com.sun.star.text.Paragraph"))) {
            collectParagraphSentences(Reference<css::text::XTextContent>(part, UNO_QUERY_THROW), outerTable,
                                      sentences);
        }
    }
}

// True when every cell is empty or whitespace-only; a table without cells counts as blank.
bool isBlank(const Reference<css::text::XTextTable> &table)
{
    for (const rtl::OUString &cell : table->getCellNames())
        if (!Reference<css::text::XText>(table->getCellByName(cell), UNO_QUERY_THROW)->getString().trim().isEmpty())
            return false;
    return true;
}

qint64 visibleCharactersOf(const Reference<css::text::XText> &text)
{
    // A null text, from an element that is no text, counts zero.
    return text.is() ? visibleCharacters(text->getString()) : 0;
}

qint64 visibleCharactersOf(const Reference<css::container::XIndexAccess> &texts)
{
    qint64 count = 0;
    for (sal_Int32 i = 0; i < texts->getCount(); ++i)
        count += visibleCharactersOf(Reference<css::text::XText>(texts->getByIndex(i), UNO_QUERY));
    return count;
}

// The headers and footers of every page style, each variant a style has once.
qint64 headerAndFooterCharacters(const Reference<css::lang::XComponent> &document)
{
    const Reference<css::container::XNameAccess> styles(
        Reference<css::style::XStyleFamiliesSupplier>(document, UNO_QUERY_THROW)
            ->getStyleFamilies()
            ->getByName(rtl::OUString("PageStyles")),
        UNO_QUERY_THROW);
    qint64 count = 0;
    for (const rtl::OUString &name : styles->getElementNames()) {
        const Reference<css::beans::XPropertySet> style(styles->getByName(name), UNO_QUERY_THROW);
        for (const char *part : {"Header", "Footer"}) {
            const rtl::OUString prefix = rtl::OUString::createFromAscii(part);
            bool on = false;
            // An unreadable flag keeps its default: off for IsOn, shared for the others. So only
            // the every-page text is counted then.
            style->getPropertyValue(prefix + "IsOn") >>= on;
            if (!on)
                continue;
            bool shared = true;
            style->getPropertyValue(prefix + "IsShared") >>= shared;
            bool firstShared = true;
            // FirstIsShared is one setting for both header and footer, read anew for each.
            style->getPropertyValue(rtl::OUString("FirstIsShared")) >>= firstShared;
            const auto textOf = [&style](const rtl::OUString &property) {
                return visibleCharactersOf(
                    Reference<css::text::XText>(style->getPropertyValue(property), UNO_QUERY));
            };
            count += textOf(prefix + "Text");
            if (!shared)
                count += textOf(prefix + "TextLeft");
            if (!firstShared)
                count += textOf(prefix + "TextFirst");
        }
    }
    return count;
}

} // namespace

std::vector<Sentence> sentencesOf(const Reference<css::text::XText> &text)
{
    std::vector<Sentence> sentences;
    // An empty outer table: sentences of the text itself belong to no table.
    collectSentences(text, {}, sentences);
    return sentences;
}

void deleteSentence(const Sentence &sentence)
{
    // The sentence's text is cleared first; then its paragraph and table are checked for what is
    // left.
    sentence.range->setString(rtl::OUString());
    const Reference<css::text::XTextRange> paragraph = sentence.paragraph->getAnchor();
    const Reference<css::text::XText> text = paragraph->getText();
    const bool endsItsText =
        Reference<css::text::XTextRangeCompare>(text, UNO_QUERY_THROW)->compareRegionEnds(paragraph, text->getEnd()) == 0;
    if (paragraph->getString().isEmpty() && !endsItsText)
        sentence.paragraph->dispose();
    // Only a table whose cells are all blank after the deletion is removed.
    if (sentence.table.is() && isBlank(sentence.table))
        sentence.table->dispose();
}

qint64 visibleCharacters(const rtl::OUString &text)
{
    qint64 count = 0;
    // Worked example: " a", a no-break space, "b" and a newline count 2.
    for (sal_Int32 i = 0; i < text.getLength(); ++i)
        if (!rtl::isAsciiWhiteSpace(text[i]) && text[i] != 0xA0 && text[i] != 0x2028 && text[i] != 0x2029)
            ++count;
    return count;
}

qint64 characterCount(const Reference<css::lang::XComponent> &document)
{
    sal_Int32 count = 0;
    // The office's own statistic, read as a 32-bit value; it stays 0 when it cannot be read.
    Reference<css::beans::XPropertySet>(document, UNO_QUERY_THROW)->getPropertyValue(rtl::OUString("CharacterCount")) >>= count;
    return count;
}

qint64 visibleTextCharacters(const Reference<css::lang::XComponent> &document)
{
    const Reference<css::container::XNameAccess> frames =
        Reference<css::text::XTextFramesSupplier>(document, UNO_QUERY_THROW)->getTextFrames();
    // The body's string leaves out frames, tables and notes, so each is added on its own below.
    qint64 count = visibleCharactersOf(Reference<css::text::XTextDocument>(document, UNO_QUERY_THROW)->getText())
                   + headerAndFooterCharacters(document)
                   + visibleCharactersOf(Reference<css::text::XFootnotesSupplier>(document, UNO_QUERY_THROW)->getFootnotes())
                   + visibleCharactersOf(Reference<css::text::XEndnotesSupplier>(document, UNO_QUERY_THROW)->getEndnotes());
    for (const rtl::OUString &name : frames->getElementNames())
        count += visibleCharactersOf(Reference<css::text::XText>(frames->getByName(name), UNO_QUERY));
    // A text leaves out the tables it holds; each table's cells, nested ones too, are counted once.
    const Reference<css::container::XNameAccess> tables =
        Reference<css::text::XTextTablesSupplier>(document, UNO_QUERY_THROW)->getTextTables();
    for (const rtl::OUString &name : tables->getElementNames()) {
        const Reference<css::text::XTextTable> table(tables->getByName(name), UNO_QUERY_THROW);
        for (const rtl::OUString &cell : table->getCellNames())
            count += visibleCharactersOf(Reference<css::text::XText>(table->getCellByName(cell), UNO_QUERY));
    }
    return count;
}

Reference<css::text::XTextCursor> plainParagraphAtEnd(const Reference<css::text::XText> &text, bool startNewParagraph,
                                                      bool pageBreakBefore)
{
    // With startNewParagraph, a paragraph break makes a fresh last paragraph; without it, the
    // existing last paragraph is the one reset.
    if (startNewParagraph)
        text->insertControlCharacter(text->getEnd(), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
    const Reference<css::text::XTextCursor> cursor = text->createTextCursorByRange(text->getEnd());
    // Clears direct formatting at the end, so the paragraph carries none of the preceding text's
    // attributes before it gets the Standard style.
    Reference<css::beans::XMultiPropertyStates>(cursor, UNO_QUERY_THROW)->setAllPropertiesToDefault();
    const Reference<css::beans::XPropertySet> paragraph(cursor, UNO_QUERY_THROW);
    paragraph->setPropertyValue(rtl::OUString("ParaStyleName"), css::uno::Any(rtl::OUString("Standard")));
    if (pageBreakBefore)
        paragraph->setPropertyValue(rtl::OUString("BreakType"), css::uno::Any(css::style::BreakType_PAGE_BEFORE));
    return cursor;
}

bool insertedWhole(const Reference<css::lang::XComponent> &target, const Reference<css::text::XTextCursor> &cursor,
                   const QString &file, const rtl::OUString &filter, const InsertedSize &expected)
{
    // The letters from the last character before the cursor, which the insertion leaves in place,
    // to the end: the office's own count catches up in idle time, which may come between two calls.
    const Reference<css::text::XText> text = cursor->getText();
    // Counting from one character before the cursor keeps the count anchored to text the insertion
    // leaves in place; at the very start of the text there is nothing to the left, so it counts
    // from the text's start.
    const Reference<css::text::XTextCursor> mark = text->createTextCursorByRange(cursor->getStart());
    const bool atStart = !mark->goLeft(1, false);
    const auto lettersFromMark = [&] {
        const Reference<css::text::XTextCursor> range =
            text->createTextCursorByRange(atStart ? text->getStart() : mark->getStart());
        range->gotoEnd(true);
        return visibleCharacters(range->getString());
    };
    const qint64 before = lettersFromMark();
    try {
        Reference<css::document::XDocumentInsertable>(cursor, UNO_QUERY_THROW)
            ->insertDocumentFromURL(fileUrl(file), filter.isEmpty() ? css::uno::Sequence<css::beans::PropertyValue>()
                                                                    : properties({property("FilterName", css::uno::Any(filter))}));
    } catch (const css::lang::DisposedException &) {
        // A disposed document is passed on to the caller; any other failure of the insertion only
        // means the file did not go in.
        throw;
    } catch (const css::uno::Exception &) {
        return false;
    }
    const qint64 added = lettersFromMark() - before;
    // Headers and footers never come along; every letter of the body does.
    if (added >= expected.visibleBodyCharacters && (expected.characters == 0 || added > 0))
        return true;
    if (added > 0)
        Reference<css::document::XUndoManagerSupplier>(target, UNO_QUERY_THROW)->getUndoManager()->undo();
    return false;
}
