#pragma once

#include "platform/office/uno_values.h"

#include <com/sun/star/text/XTextRange.hpp>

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

// Starts the text at the position on a new page in a page style of the target made from the
// source's first page style: named name (with a number when the target has a style of that
// name already), or one made before from a page style alike.
void startOwnPageStyle(const css::uno::Reference<css::lang::XComponent> &target,
                       const css::uno::Reference<css::lang::XComponent> &source,
                       const css::uno::Reference<css::text::XTextRange> &position, const QString &name,
                       std::vector<MadePageStyle> &made);

// Sets a bookmark at the position, named name (with a number when the target has a bookmark of
// that name already).
void setBookmark(const css::uno::Reference<css::lang::XComponent> &target,
                 const css::uno::Reference<css::text::XTextRange> &position, const QString &name);
