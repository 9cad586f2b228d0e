#pragma once

#include <QString>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

#include <initializer_list>

namespace css = com::sun::star;

// Where the office's programs and its UNO runtime are installed.
extern const QString officeProgramFolder;

rtl::OUString toOU(const QString &text);
QString fromOU(const rtl::OUString &text);
// The file's address, as the office takes it.
rtl::OUString fileUrl(const QString &path);

css::beans::PropertyValue property(const char *name, const css::uno::Any &value);
css::uno::Sequence<css::beans::PropertyValue> properties(std::initializer_list<css::beans::PropertyValue> values);
void appendProperty(css::uno::Sequence<css::beans::PropertyValue> &values, const css::beans::PropertyValue &value);

// The local UNO runtime, started once per process.
css::uno::Reference<css::uno::XComponentContext> localContext();

// Closes a document unsaved; nothing for none.
void closeComponent(const css::uno::Reference<css::lang::XComponent> &component);
