#!/usr/bin/env bash
# A print server of our own under DIR for the printer tests.
#   private_cupsd.sh prepare DIR   writes its configuration; the test then starts
#       cupsd -f -c DIR/etc/cupsd.conf -s DIR/etc/cups-files.conf itself
#   private_cupsd.sh queues DIR    waits for it to answer and adds two queues
#       whose backend copies every job to DIR/out/: "cap" (the default) takes
#       the bytes raw, "cappdf" takes PDF unchanged.
# A job waits while DIR/out/fault exists and reports the printer out of paper;
# while DIR/out/stale exists a job reports it and leaves the report behind.
# Exit status 1 when this cannot be done here.
set -u
step=$1
T=$2
export CUPS_SERVER=$T/run/cups.sock
here=$(cd "$(dirname "$0")" && pwd)
command -v cupsd >/dev/null || PATH=$PATH:/usr/sbin
command -v cupsd >/dev/null && command -v lpadmin >/dev/null || exit 1

if [ "$step" = queues ]; then
  # A loaded machine starts it slowly: up to a minute.
  for _ in $(seq 1200); do
    lpstat -r >/dev/null 2>&1 && break
    sleep 0.05
  done
  {
    lpadmin -p cap -E -v "capture:$T/out" &&
    lpadmin -p cappdf -E -v "capture:$T/out" -P "$here/capture_pdf.ppd" &&
    lpadmin -d cap
  } >>"$T/log/lpadmin.out" 2>&1 || exit 1
  exit 0
fi

mkdir -p "$T"/{etc,spool/tmp,cache,state,log,run,out,serverbin/backend} || exit 1
chown root:lp "$T/spool" "$T/spool/tmp" 2>/dev/null || exit 1
chmod 0710 "$T/spool"; chmod 1770 "$T/spool/tmp"
for d in filter daemon notifier driver; do
  [ -e "/usr/lib/cups/$d" ] && ln -sfn "/usr/lib/cups/$d" "$T/serverbin/$d"
done

cat >"$T/etc/cups-files.conf" <<CONF
FileDevice Yes
ServerRoot $T/etc
RequestRoot $T/spool
TempDir $T/spool/tmp
CacheDir $T/cache
StateDir $T/state
ServerBin $T/serverbin
DataDir /usr/share/cups
AccessLog $T/log/access_log
ErrorLog $T/log/error_log
PageLog $T/log/page_log
SystemGroup root
User lp
Group lp
CONF
cat >"$T/etc/cupsd.conf" <<CONF
Listen $T/run/cups.sock
Browsing No
WebInterface No
LogLevel info
AccessLogLevel all
<Location />
  Order allow,deny
  Allow @LOCAL
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF

# Mode 0700 makes the server run the backend as root, so it may write DIR/out.
cat >"$T/serverbin/backend/capture" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Capture"'; exit 0; }
out=${DEVICE_URI#capture:}
if [ -e "$out/fault" ]; then
  echo "STATE: +media-empty-error" >&2
  n=0
  while [ -e "$out/fault" ] && [ $n -lt 300 ]; do sleep 0.1; n=$((n+1)); done
  echo "STATE: -media-empty-error" >&2
fi
[ -e "$out/stale" ] && echo "STATE: +media-empty-error" >&2
if [ $# -ge 6 ]; then cat "$6"; else cat; fi >"$out/job-$1.tmp"
mv "$out/job-$1.tmp" "$out/job-$1.bin"
exit 0
BACKEND
chmod 0700 "$T/serverbin/backend/capture"

exit 0
