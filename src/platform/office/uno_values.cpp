/*
 * Bridges Qt and the office's UNO runtime: strings are copied between the two UTF-16 forms, paths
 * become file URLs and property lists are built for office calls. The local runtime is started
 * once and reused, and documents are closed through whichever interface they offer.
 */
#include "platform/office/uno_values.h"

#include <QFileInfo>
#include <QUrl>

#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>

using css::uno::Reference;
using css::uno::UNO_QUERY;

const QString officeProgramFolder = QStringLiteral("/usr/lib/libreoffice/program");

rtl::OUString toOU(const QString &text)
{
    // Both sides hold UTF-16 code units, so the units are copied as they are, with no conversion.
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(text.utf16()), sal_Int32(text.size()));
}

QString fromOU(const rtl::OUString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getStr()), text.getLength());
}

rtl::OUString fileUrl(const QString &path)
{
    // The path is made absolute first, so a relative one still gives a full URL; spaces and other
    // such characters are percent-encoded.
    return toOU(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

css::beans::PropertyValue property(const char *name, const css::uno::Any &value)
{
    css::beans::PropertyValue result;
    result.Name = rtl::OUString::createFromAscii(name);
    result.Value = value;
    return result;
}

css::uno::Sequence<css::beans::PropertyValue> properties(std::initializer_list<css::beans::PropertyValue> values)
{
    return {values.begin(), sal_Int32(values.size())};
}

void appendProperty(css::uno::Sequence<css::beans::PropertyValue> &values, const css::beans::PropertyValue &value)
{
    // Grows the sequence by one while keeping the existing entries.
    values.realloc(values.getLength() + 1);
    values.getArray()[values.getLength() - 1] = value;
}

Reference<css::uno::XComponentContext> localContext()
{
    static const Reference<css::uno::XComponentContext> context = [] {
        // A URE_BOOTSTRAP already set in the environment is kept; it must be set before the
        // bootstrap below reads it.
        if (qEnvironmentVariableIsEmpty("URE_BOOTSTRAP"))
            qputenv("URE_BOOTSTRAP",
                    QByteArray("vnd.sun.star.pathname:") + officeProgramFolder.toUtf8() + "/fundamentalrc");
        return cppu::defaultBootstrap_InitialComponentContext();
    }();
    return context;
}

void closeComponent(const Reference<css::lang::XComponent> &component)
{
    if (!component.is())
        return;
    const Reference<css::util::XCloseable> closeable(component, UNO_QUERY);
    // A closeable document is closed with close(true); anything else is disposed.
    if (closeable.is())
        closeable->close(true);
    else
        component->dispose();
}
