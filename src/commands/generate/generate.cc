#include <string>

#include "api/client/api_client.h"
#include "commands/ftp/deployment.h"
#include "commands/ftp/upload.h"
#include "commands/generate/size_text.h"
#include "commands/generate/unpack.h"
#include "commands/handlers.h"
#include "commands/with_spinner.h"
#include "ui/output.h"
#include "ui/service_text.h"
#include "ui/spinner.h"
#include "ui/status.h"

namespace generate {
namespace {

// Fixed before anything is printed. The output text is compared exactly as given: only
// the default "." with an upload skips the local copy.
struct Plan {
  // At least one of the two is true, because a command without an upload always unpacks.
  bool unpack;
  bool upload;
};

Plan plan_of(const Commands::Generate& command) {
  // Output "." with an upload gives {false, true}; "./" with an upload gives {true, true}, since
  // the text differs; "." without an upload gives {true, false}.
  return {command.output != "." || !command.upload, command.upload};
}

void print_overview(const Commands::Generate& command, const Plan& plan) {
  ui::print_header("🚀 Code Generation");
  std::string lines = "  Project ID:  " + std::to_string(command.project_id) + "\n" +
                      "  Template ID: " + std::to_string(command.template_id) + "\n";
  if (plan.unpack) lines += "  Output:      " + command.output + "\n";
  // Each branch ends the block with one empty line. The "Skipped" line can appear only with an
  // upload, as that is the only plan without unpacking.
  if (plan.upload)
    lines += std::string("  FTP Upload:  Enabled\n") +
             (plan.unpack ? "\n" : "  Local:       Skipped (FTP only)\n\n");
  else
    lines += "\n";
  ui::write_out(lines);
}

// The project's deployment settings, refused without credentials.
Result<FtpSettings> fetch_settings(ApiClient& client, std::uint64_t project_id,
                                   std::string_view waiting) {
  ui::Spinner spinner = ui::create_spinner(waiting);
  Result<FtpSettings> settings = client.get_ftp_settings(project_id);
  if (!settings.ok()) return settings;
  spinner.clear();
  if (!ftp::credentials_present(*settings)) {
    return CliError::Api("FTP/SSH credentials not configured");
  }
  return settings;
}

Result<GenerateResponse> run_generation(ApiClient& client, const Commands::Generate& command) {
  ui::Spinner spinner = ui::create_spinner("Generating code...");
  Result<GenerateResponse> reply = client.generate(command.project_id, command.template_id);
  if (!reply.ok()) return reply;
  spinner.clear();
  // The count comes from the service's reply; the number of entries really unpacked is reported
  // separately after extraction.
  ui::print_success("Generation completed! " + std::to_string(reply->generation.files_count) +
                    " files generated");
  ui::write_out("  Job ID: " + ui::service_text(reply->job_id) + "\n");
  return reply;
}

Result<std::string> download(ApiClient& client, const std::string& job_id,
                             std::string_view waiting) {
  // The lambda borrows the client and the job id by reference, which holds because with_spinner's
  // result is returned from this same call.
  return commands::with_spinner(waiting, [&] { return client.download(job_id); });
}

// The archive lives for this step only.
Status unpack_locally(ApiClient& client, const std::string& job_id, const std::string& output) {
  Result<std::string> archive = download(client, job_id, "Downloading generated files...");
  if (!archive.ok()) return archive.error();
  ui::print_success("Downloaded " + std::to_string(archive->size()) + " bytes");
  ui::Spinner spinner = ui::create_spinner("Extracting files...");
  // The archive is unpacked straight from memory, and the returned count is what the success line
  // shows.
  Result<std::size_t> entries = unpack_archive(*archive, output);
  if (!entries.ok()) return entries.error();
  spinner.clear();
  ui::print_success("✨ " + std::to_string(*entries) + " files extracted to " + output);
  return {};
}

Status upload(ApiClient& client, std::uint64_t project_id, const std::string& job_id) {
  ui::print_header("📡 FTP/SSH Upload");
  // The settings are fetched afresh rather than passed on from the check before generation, so
  // this step works with their state at upload time and repeats the credentials check.
  Result<FtpSettings> settings = fetch_settings(client, project_id, "Loading FTP/SSH settings...");
  if (!settings.ok()) return settings.error();
  ui::print_info("Connecting to " + ftp::shown_destination(*settings));
  // A separate download from the local one: with both deliveries planned, the archive is fetched
  // twice, and the first copy is released before this one is requested.
  Result<std::string> archive =
      download(client, job_id, "Downloading generated files for upload...");
  if (!archive.ok()) return archive.error();
  ui::Spinner spinner =
      ui::create_spinner("Uploading to " + ftp::shown_kind(*settings) + " server...");
  Result<ftp::UploadCounts> sent = ftp::upload(*settings, *archive);
  // Cleared ahead of the check, so neither the failure nor the success message is printed while
  // the spinner is up.
  spinner.clear();
  if (!sent.ok()) {
    ui::print_error("Upload failed: " + sent.error().message());
    // The failure is both printed and returned, which lets the command itself end with an error.
    return sent.error();
  }
  ui::print_success("✨ Upload completed! " + std::to_string(sent->files) + " files transferred (" +
                    size_text(sent->bytes) + ")");
  return {};
}

}  // namespace

Status handle(const Commands::Generate& command, const Config& config) {
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  Plan plan = plan_of(command);
  print_overview(command, plan);
  // Credentials are checked before generation starts, so a project that cannot be uploaded is
  // refused without a generation being run for it. The fetched settings serve only this check and
  // its message.
  if (plan.upload) {
    Result<FtpSettings> settings =
        fetch_settings(*client, command.project_id, "Checking FTP/SSH settings...");
    if (!settings.ok()) return settings.error();
    ui::print_success("FTP/SSH configured: " + ftp::shown_destination(*settings));
  }
  Result<GenerateResponse> generated = run_generation(*client, command);
  if (!generated.ok()) return generated.error();
  // Local files come first: if the upload then fails, the unpacked copy remains in the output
  // folder.
  if (plan.unpack) BRIVOLT_TRY(unpack_locally(*client, generated->job_id, command.output));
  if (plan.upload) BRIVOLT_TRY(upload(*client, command.project_id, generated->job_id));
  return {};
}

}  // namespace generate
