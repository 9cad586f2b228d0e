#include "platform/office/writer_numbering.h"

#include "platform/office/writer_placement.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexReplace.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// The list style of the chapter numbering, which numbers the headings of a whole document.
const rtl::OUString chapterNumbering("Outline");

// The paragraphs of a text, in order, with an empty one for each table, so that the paragraphs of
// a document and of its inserted copy pair up.
std::vector<Reference<css::beans::XPropertySet>> paragraphsOf(const Reference<css::container::XEnumerationAccess> &text)
{
    std::vector<Reference<css::beans::XPropertySet>> paragraphs;
    const Reference<css::container::XEnumeration> each = text->createEnumeration();
    while (each->hasMoreElements()) {
        const Reference<css::lang::XServiceInfo> element(each->nextElement(), UNO_QUERY);
        const bool paragraph = element.is() && element->supportsService(rtl::OUString("com.sun.star.text.Paragraph"));
        paragraphs.push_back(paragraph ? Reference<css::beans::XPropertySet>(element, UNO_QUERY)
                                       : Reference<css::beans::XPropertySet>());
    }
    return paragraphs;
}

// Empty paragraphs at either end, which an insertion may add or merge, are not paired: they go
// into ends.
std::vector<Reference<css::beans::XPropertySet>> withoutEmptyEnds(std::vector<Reference<css::beans::XPropertySet>> paragraphs,
                                                                   std::vector<Reference<css::beans::XPropertySet>> &ends)
{
    const auto empty = [](const Reference<css::beans::XPropertySet> &paragraph) {
        return paragraph.is() && Reference<css::text::XTextRange>(paragraph, UNO_QUERY_THROW)->getString().isEmpty();
    };
    while (!paragraphs.empty() && empty(paragraphs.back())) {
        ends.push_back(paragraphs.back());
        paragraphs.pop_back();
    }
    const auto first = std::find_if_not(paragraphs.begin(), paragraphs.end(), empty);
    ends.insert(ends.end(), paragraphs.begin(), first);
    paragraphs.erase(paragraphs.begin(), first);
    return paragraphs;
}

rtl::OUString stringOf(const Reference<css::beans::XPropertySet> &paragraph, const char *name)
{
    rtl::OUString value;
    paragraph->getPropertyValue(rtl::OUString::createFromAscii(name)) >>= value;
    return value;
}

rtl::OUString labelOf(const Reference<css::beans::XPropertySet> &paragraph)
{
    return stringOf(paragraph, "ListLabelString");
}

// Takes the paragraph out of any list, the one its paragraph style puts it in too.
void removeNumber(const Reference<css::beans::XPropertySet> &paragraph)
{
    paragraph->setPropertyValue(rtl::OUString("NumberingStyleName"), css::uno::Any(rtl::OUString()));
}

// A list style of the target with the rules of a source paragraph's list.
rtl::OUString madeListStyle(const Reference<css::lang::XComponent> &target,
                            const Reference<css::beans::XPropertySet> &sourceParagraph, const QString &name)
{
    const Reference<css::container::XNameContainer> styles(
        Reference<css::style::XStyleFamiliesSupplier>(target, UNO_QUERY_THROW)
            ->getStyleFamilies()
            ->getByName(rtl::OUString("NumberingStyles")),
        UNO_QUERY_THROW);
    const rtl::OUString styleName =
        unusedName(name, [&styles](const rtl::OUString &candidate) { return styles->hasByName(candidate); });
    const Reference<css::beans::XPropertySet> style(
        Reference<css::lang::XMultiServiceFactory>(target, UNO_QUERY_THROW)
            ->createInstance(rtl::OUString("com.sun.star.style.NumberingStyle")),
        UNO_QUERY_THROW);
    styles->insertByName(styleName, css::uno::Any(style));
    // Level by level, as read: the rules object of another document is not taken whole.
    const Reference<css::container::XIndexAccess> own(sourceParagraph->getPropertyValue(rtl::OUString("NumberingRules")),
                                                      UNO_QUERY_THROW);
    const Reference<css::container::XIndexReplace> rules(style->getPropertyValue(rtl::OUString("NumberingRules")),
                                                         UNO_QUERY_THROW);
    for (sal_Int32 level = 0; level < own->getCount() && level < rules->getCount(); ++level) {
        css::uno::Sequence<css::beans::PropertyValue> values;
        own->getByIndex(level) >>= values;
        try {
            rules->replaceByIndex(level, css::uno::Any(values));
        } catch (const css::lang::IllegalArgumentException &) {
            // A level this document cannot take as read (a bullet of a font it lacks): its own stays.
        }
    }
    style->setPropertyValue(rtl::OUString("NumberingRules"), css::uno::Any(rules));
    return styleName;
}

} // namespace

void keepOwnNumbering(const Reference<css::lang::XComponent> &target, const Reference<css::lang::XComponent> &source,
                      const Reference<css::text::XTextRange> &start, const QString &name)
{
    std::vector<Reference<css::beans::XPropertySet>> ownEnds, joinedEnds;
    const std::vector<Reference<css::beans::XPropertySet>> own = withoutEmptyEnds(
        paragraphsOf(Reference<css::container::XEnumerationAccess>(
            Reference<css::text::XTextDocument>(source, UNO_QUERY_THROW)->getText(), UNO_QUERY_THROW)),
        ownEnds);
    const Reference<css::text::XTextCursor> inserted = start->getText()->createTextCursorByRange(start);
    inserted->gotoEnd(true);
    const std::vector<Reference<css::beans::XPropertySet>> joined = withoutEmptyEnds(
        paragraphsOf(Reference<css::container::XEnumerationAccess>(inserted, UNO_QUERY_THROW)), joinedEnds);
    const auto numbered = [](const Reference<css::beans::XPropertySet> &paragraph) {
        return paragraph.is() && !labelOf(paragraph).isEmpty();
    };
    // An empty paragraph the insertion added at either end shows a number the document does not have.
    if (std::none_of(ownEnds.begin(), ownEnds.end(), numbered))
        for (const Reference<css::beans::XPropertySet> &paragraph : joinedEnds)
            if (numbered(paragraph))
                removeNumber(paragraph);
    // Without a number of its own, every number it shows came from the joined document: the
    // paragraphs need no pairing then (the office may merge a paragraph into the next).
    if (std::none_of(own.begin(), own.end(), numbered)) {
        for (const Reference<css::beans::XPropertySet> &paragraph : joined)
            if (numbered(paragraph))
                removeNumber(paragraph);
        return;
    }
    if (own.size() != joined.size())
        return;
    // The source's lists to give list styles of their own: those labelled otherwise in the joined
    // document, and its chapter numbering, which the joined document has once for every document,
    // so that the next document's would change it.
    std::set<rtl::OUString> relabelled;
    for (size_t i = 0; i < own.size(); ++i) {
        if (own[i].is() != joined[i].is())
            return;
        if (!own[i].is())
            continue;
        const rtl::OUString label = labelOf(own[i]);
        if (!label.isEmpty() && (label != labelOf(joined[i]) || stringOf(own[i], "NumberingStyleName") == chapterNumbering))
            relabelled.insert(stringOf(own[i], "ListId"));
    }
    std::map<rtl::OUString, rtl::OUString> madeStyles;
    for (size_t i = 0; i < own.size(); ++i) {
        if (!own[i].is())
            continue;
        if (!numbered(own[i])) {
            // A number the document does not have, from the joined document's numbering.
            if (numbered(joined[i]))
                removeNumber(joined[i]);
            continue;
        }
        const rtl::OUString list = stringOf(own[i], "ListId");
        if (relabelled.count(list) == 0)
            continue;
        auto made = madeStyles.find(list);
        const bool first = made == madeStyles.end();
        if (first)
            made = madeStyles.emplace(list, madeListStyle(target, own[i], name)).first;
        joined[i]->setPropertyValue(rtl::OUString("NumberingStyleName"), css::uno::Any(made->second));
        // A paragraph that was in a list of the document before stays in it, the style notwithstanding.
        if (first)
            joined[i]->setPropertyValue(rtl::OUString("ParaIsNumberingRestart"), css::uno::Any(true));
        joined[i]->setPropertyValue(rtl::OUString("NumberingLevel"),
                                    own[i]->getPropertyValue(rtl::OUString("NumberingLevel")));
    }
}
