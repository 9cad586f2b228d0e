#pragma once

#include "platform/office/uno_values.h"

#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextTable.hpp>

#include <vector>

// The text of a Writer document as the joins see it: its sentences (stripped one by one), its
// characters (counted), and the files inserted at its end.

// One sentence of the main text: from its start to the next sentence's start or the end of its
// paragraph, with the paragraph and the outermost table that hold it.
struct Sentence {
    css::uno::Reference<css::text::XTextCursor> range;
    css::uno::Reference<css::text::XTextContent> paragraph;
    css::uno::Reference<css::text::XTextTable> table;
};

// The sentences of the text, first to last, those in its tables' cells (row by row) included.
std::vector<Sentence> sentencesOf(const css::uno::Reference<css::text::XText> &text);

// Deletes the sentence; a paragraph it leaves empty goes too, unless it ends its text (a text
// keeps its last paragraph), and so does a table it leaves without text.
void deleteSentence(const Sentence &sentence);

// The characters of a text but spaces and breaks, which an insertion keeps whatever it does with those.
qint64 visibleCharacters(const rtl::OUString &text);

// Every character the office counts in the document, headers and footers too. The office brings
// the count up to date in idle time after a document is opened or changed: it can fall short then.
qint64 characterCount(const css::uno::Reference<css::lang::XComponent> &document);

// The characters but spaces and breaks of all the document's text, read whole when this returns:
// the main text with its tables, headers and footers, text frames, footnotes and endnotes.
qint64 visibleTextCharacters(const css::uno::Reference<css::lang::XComponent> &document);

// Makes a new paragraph at the end of the text (or takes the text's only, empty one when
// nothing was put into it yet) and clears it of the paragraph before it: the default paragraph
// style, no list, no direct formatting. Returns a cursor in it.
css::uno::Reference<css::text::XTextCursor> plainParagraphAtEnd(const css::uno::Reference<css::text::XText> &text,
                                                                bool startNewParagraph, bool pageBreakBefore);

// What the insertion of a document must bring in to count as whole.
struct InsertedSize {
    // Every character the office counts, headers and footers too, which an insertion leaves behind.
    qint64 characters = 0;
    // The letters of the main text outside tables, which any whole insertion brings in.
    qint64 visibleBodyCharacters = 0;
};

// Inserts the file at the cursor in the target through filter (the office's choice when empty);
// whether all of it went in. What went in of a partial insertion is undone.
bool insertedWhole(const css::uno::Reference<css::lang::XComponent> &target,
                   const css::uno::Reference<css::text::XTextCursor> &cursor, const QString &file,
                   const rtl::OUString &filter, const InsertedSize &expected);
