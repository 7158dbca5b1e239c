# The product's data-directory rule, shared by the launcher "pimo" and every other
# command that works on the user's data set. Source this file, then call
#   pimo_data_dir [DIR]
# It sets
#   data_dir         the directory, absolute
#   data_dir_reason  why it is that directory, one line for the user
#   data_dir_own     "yes" when the directory is the product's to fill and keep
#                    up to date with the installed data set, "no" for a data set
#                    found in the current directory, which is used as it is
# and fails (status 1, data_dir empty) when there is no place for the data.
# The rule: DIR when one is given (--data-dir); else the current directory when
# it holds a data set ("Questions.Dat" and "Codes.Fmt"); else
# $XDG_DATA_HOME/pimo, or ~/.local/share/pimo when XDG_DATA_HOME is not set.
pimo_data_dir() {
  data_dir=
  data_dir_own=yes
  if [ -n "${1:-}" ]; then
    case $1 in
      /*) data_dir=$1 ;;
      *) data_dir=$(pwd)/$1 ;;
    esac
    data_dir_reason="named by --data-dir"
  elif [ -f Questions.Dat ] && [ -f Codes.Fmt ]; then
    data_dir=$(pwd)
    data_dir_own=no
    data_dir_reason="the current directory holds a data set (Questions.Dat and Codes.Fmt)"
  elif [ -n "${XDG_DATA_HOME:-}" ]; then
    data_dir=$XDG_DATA_HOME/pimo
    data_dir_reason="the current directory holds no data set; \$XDG_DATA_HOME/pimo"
  elif [ -n "${HOME:-}" ]; then
    data_dir=$HOME/.local/share/pimo
    data_dir_reason="the current directory holds no data set and XDG_DATA_HOME is not set; ~/.local/share/pimo"
  else
    data_dir_reason="the current directory holds no data set, and neither XDG_DATA_HOME nor HOME is set"
    return 1
  fi
}
