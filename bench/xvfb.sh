# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced first by the start-up benchmarks, with their own arguments: runs the
# script again in a private Xvfb (scripts/with_xvfb.sh) unless that already
# runs it. Its root is black, Xvfb's default, which is what an unpainted
# window shows. Needs $here.
if [ "${ZANFIRO_XVFB_FOR_PID:-}" != "$$" ]; then
    exec "$here/scripts/with_xvfb.sh" --dpi 96 bash "$0" "$@"
fi
