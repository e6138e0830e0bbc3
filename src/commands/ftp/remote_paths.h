#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where the files of an archive go on the server, below the base directory of the settings.
namespace ftp {

// SFTP: the base (when set) or the root, then the entry's name; a backslash in the name
// separates folders like a slash.
std::string sftp_file_path(std::string_view base, std::string_view name);

// SFTP: the folders above a file, from the top down: "/", "/www", "/www/css" for
// "/www/css/site.css"; "www", "www/css" for "www/css/site.css".
std::vector<std::string> sftp_folders(std::string_view file_path);

// FTP: the folders to enter or make before an entry is stored, each from the root:
// "/www", "/www/css" for the base /www/ and css/site.css; none for a name without a folder.
std::vector<std::string> ftp_folder_prefixes(std::string_view base, std::string_view name);

// FTP: the path a file is stored at; without a base, the name alone, which the server
// resolves from its current directory.
std::string ftp_store_path(std::string_view base, std::string_view name);

}  // namespace ftp
