#!/bin/sh
# Installs everything the build, the tests and the demo need, from Debian 12's archive.
# The tests start their own SSH and FTP servers on 127.0.0.1 from the installed programs,
# so this starts no system service, and leaves none enabled that it installed.
set -eu
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

packages="g++ clang libclang-rt-14-dev cmake make pkg-config ca-certificates
  libtomlplusplus-dev libcurl4-openssl-dev libssh2-1-dev
  zlib1g-dev libbz2-dev liblzma-dev libzstd-dev zstd xz-utils 7zip
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-pytest python3-pexpect python3-pyftpdlib
  openssh-server openssh-client"

# openssh-server is here for its sshd program only. When it is already installed, its
# service is the owner's business; when this installs it, the service it enables is disabled.
fresh_sshd=yes
if dpkg-query -W -f='${Status}' openssh-server 2>/dev/null | grep -q 'ok installed'; then
  fresh_sshd=no
fi

# invoke-rc.d and deb-systemd-invoke ask policy-rc.d before starting a service: refuse every
# start while the packages install, then put back whatever policy was there before.
policy=/usr/sbin/policy-rc.d
saved=""
if [ -e "$policy" ]; then
  saved=$(mktemp)
  $SUDO cp -p "$policy" "$saved"
fi
restore_policy() {
  if [ -n "$saved" ]; then $SUDO mv "$saved" "$policy"; else $SUDO rm -f "$policy"; fi
}
trap restore_policy EXIT
trap 'exit 1' HUP INT TERM
printf '#!/bin/sh\n# Installing brivolt'"'"'s build and test dependencies: no service starts.\nexit 101\n' |
  $SUDO tee "$policy" >/dev/null
$SUDO chmod 755 "$policy"

$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $packages >/dev/null

if [ "$fresh_sshd" = yes ]; then
  $SUDO deb-systemd-helper disable ssh.service ssh.socket >/dev/null 2>&1 || true
  $SUDO update-rc.d ssh disable >/dev/null 2>&1 || true
fi
