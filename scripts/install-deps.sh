#!/bin/sh
# Installs everything the build, the tests and the demo need, from Debian 12's archive.
set -eu
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  g++ clang libclang-rt-14-dev cmake make pkg-config ca-certificates \
  libtomlplusplus-dev libcurl4-openssl-dev libssh2-1-dev \
  zlib1g-dev libbz2-dev liblzma-dev libzstd-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  python3 python3-pytest python3-pexpect \
  vsftpd openssh-server openssh-client \
  >/dev/null
