#pragma once

#include <memory>
#include <string>
#include <string_view>

// The one error type of the program. Wrapped library errors (HTTP, file system, ZIP, JSON)
// are held as their display text; that text is all any caller ever shows.
class CliError {
 public:
  enum class Kind { Http, Config, Auth, Api, Io, Json, Zip, Ftp, NotAuthenticated, Other };

  static CliError Http(std::string detail) { return {Kind::Http, std::move(detail)}; }
  static CliError Config(std::string detail) { return {Kind::Config, std::move(detail)}; }
  static CliError Auth(std::string detail) { return {Kind::Auth, std::move(detail)}; }
  static CliError Api(std::string detail) { return {Kind::Api, std::move(detail)}; }
  static CliError Io(std::string detail) { return {Kind::Io, std::move(detail)}; }
  static CliError Json(std::string detail) { return {Kind::Json, std::move(detail)}; }
  static CliError Zip(std::string detail) { return {Kind::Zip, std::move(detail)}; }
  static CliError Ftp(std::string detail) { return {Kind::Ftp, std::move(detail)}; }
  static CliError NotAuthenticated() { return {Kind::NotAuthenticated, {}}; }
  static CliError Other(std::string detail) { return {Kind::Other, std::move(detail)}; }

  Kind kind() const { return kind_; }
  // The payload's own text (empty for NotAuthenticated).
  const std::string& detail() const { return *detail_; }
  // The variant's prefix, the text that message() puts before the payload.
  std::string_view prefix() const;
  // The user-facing message: the variant's prefix and the payload text, unstyled.
  std::string message() const;

 private:
  // Copies share the payload: an error may carry a whole reply body, and it is passed on
  // by value on its way up.
  CliError(Kind kind, std::string detail)
      : kind_(kind), detail_(std::make_shared<const std::string>(std::move(detail))) {}
  Kind kind_;
  std::shared_ptr<const std::string> detail_;
};
