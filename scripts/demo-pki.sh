#!/usr/bin/env bash
# Makes a local certificate authority and a server certificate for 127.0.0.1
# and localhost signed by it, for the demo back-end. Does nothing when they
# exist already. Usage: scripts/demo-pki.sh DIR
set -euo pipefail
dir="$1"
mkdir -p "$dir"
chmod 700 "$dir"
cd "$dir"
[ -f ca.pem ] && [ -f server.pem ] && [ -f server.key ] && exit 0

openssl req -x509 -newkey rsa:2048 -nodes -days 825 -subj "/CN=Brimvale demo CA" \
  -keyout ca.key -out ca.pem \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server.key -out server.csr 2>/dev/null
printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost" "basicConstraints=CA:FALSE" \
  "extendedKeyUsage=serverAuth" > server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 825 \
  -extfile server.ext -out server.pem 2>/dev/null
rm -f server.csr server.ext
chmod 600 ca.key server.key
