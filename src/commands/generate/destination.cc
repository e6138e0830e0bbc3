/*
 * Resolves the optional deployment settings once into a plain Destination, from which the text
 * functions then read. Kind and host are stored raw and made fit for the terminal only when shown.
 */
#include "commands/generate/destination.h"

#include "platform/upper.h"
#include "ui/service_text.h"

namespace generate {

Destination destination_of(const FtpSettings& settings) {
  Destination out;
  out.kind = settings.deployment_type.value_or("ftp");
  out.host = settings.ftp_host.value_or("unknown");
  // The comparison is case-sensitive: "SFTP" does not match, and without a set port it gets 21.
  out.sftp = out.kind == "sftp";
  out.port = settings.ftp_port.value_or(out.sftp ? 22 : 21);
  return out;
}

std::string shown_kind(const Destination& destination) {
  return ui::service_text(unicode::to_upper(destination.kind));
}

std::string describe(const Destination& destination) {
  return shown_kind(destination) + " → " + ui::service_text(destination.host) + ":" +
         std::to_string(destination.port);
}

}  // namespace generate
