#pragma once

#include "platform/office/uno_values.h"

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <functional>
#include <utility>
#include <vector>

// Where an inserted document begins in the joined one: the page style it starts, made from its
// own first page style, and its bookmark.

// A page style made in a joined document, with what it was made from, so that a document whose
// first page style is alike shares it.
struct MadePageStyle {
    rtl::OUString name;
    std::vector<std::pair<rtl::OUString, css::uno::Any>> values;
    std::vector<rtl::OUString> headerAndFooterTexts;
};

// The name, or the name with the first number ("name_2") that taken says no element has.
rtl::OUString unusedName(const QString &name, const std::function<bool(const rtl::OUString &)> &taken);

// Starts the text at the position on a new page in a page style of the target made from the
// source's first page style: named name (with a number when the target has a style of that
// name already), or one made before from a page style alike.
void startOwnPageStyle(const css::uno::Reference<css::lang::XComponent> &target,
                       const css::uno::Reference<css::lang::XComponent> &source,
                       const css::uno::Reference<css::text::XTextRange> &position, const QString &name,
                       std::vector<MadePageStyle> &made);

// Marks the position as the start of a line of the contents that insertContents makes.
void markContentsEntry(const css::uno::Reference<css::lang::XComponent> &target,
                       const css::uno::Reference<css::text::XTextRange> &position, const QString &entry);

// Puts a table of contents at the end of the text: a line, with its page number and linked to it,
// for every position marked as a contents entry.
void insertContents(const css::uno::Reference<css::lang::XComponent> &target, bool startNewParagraph);

// Brings the table of contents that insertContents made up to date; any other is left as it is.
void updateContents(const css::uno::Reference<css::lang::XComponent> &target);

// Starts the text at each position, in order, on a new page with an odd number: where the laid-out
// document has it start on an even page, its page number is made the next odd one, for which the
// office puts a blank page before it.
void startOnOddPages(const css::uno::Reference<css::lang::XComponent> &target,
                     const css::uno::Reference<css::frame::XController> &controller,
                     const std::vector<css::uno::Reference<css::text::XTextRange>> &starts);

// Sets a bookmark at the position, named name (with a number when the target has a bookmark of
// that name already); the name it got.
QString setBookmark(const css::uno::Reference<css::lang::XComponent> &target,
                 const css::uno::Reference<css::text::XTextRange> &position, const QString &name);
