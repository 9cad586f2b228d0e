#pragma once

#include "platform/office/uno_values.h"

#include <com/sun/star/text/XTextRange.hpp>

// The numbering an inserted document had in its own file. Inserted, its paragraphs take the joined
// document's numbering: its chapter numbering, which is the joined document's one for all
// headings, and lists of the same name, which go on counting from the document before.

// Gives the paragraphs inserted from the source, from start to the end of the target's text, the
// numbering labels they have in the source: a paragraph the source does not number loses its
// number, and the paragraphs of each of the source's lists that is labelled otherwise, and of its
// chapter numbering, go into a list style of the target made from that list's rules, named name
// (with a number when taken), restarting there, so that they count within this document only.
// Where the paragraphs cannot be paired, only a source without any number is seen to.
void keepOwnNumbering(const css::uno::Reference<css::lang::XComponent> &target,
                      const css::uno::Reference<css::lang::XComponent> &source,
                      const css::uno::Reference<css::text::XTextRange> &start, const QString &name);
