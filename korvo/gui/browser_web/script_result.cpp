#include "korvo/gui/browser_web/script_result.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

namespace korvo::gui::browser_web {

std::string json_text(const QVariant& value) {
  // QJsonDocument writes only objects and arrays: a scalar goes in an array and comes out again.
  const QJsonValue json = QJsonValue::fromVariant(value);
  if (json.isObject()) return QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact).toStdString();
  if (json.isArray()) return QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact).toStdString();
  std::string wrapped = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact).toStdString();
  return wrapped.size() >= 2 ? wrapped.substr(1, wrapped.size() - 2) : std::string();
}

bool script_did_not_run(const QVariant& value) {
  return !value.isValid() || json_text(value).empty();
}

}  // namespace korvo::gui::browser_web
