#pragma once

#include <QByteArray>

class TemplateDiagnostics;
class TemplateSyntaxError;

// Bytes that are not UTF-8 in a template read as UTF-8: the first one, with its place and
// the fix. Returns whether there was one.
bool CheckTemplateEncoding(const QByteArray &source, TemplateDiagnostics &diagnostics);

// Why a template is no well-formed XML document, in its author's terms: an empty file, a
// declaration alone, a CDATA section never closed, a closing tag that does not match (both
// tags named, where the open one starts), an element never closed; else the parser's words.
void ExplainSyntaxError(const TemplateSyntaxError &error, TemplateDiagnostics &diagnostics);
