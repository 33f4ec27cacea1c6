// The figures' command lines: an option `--name value` or a flag `--name` is taken out of the
// arguments, so that what is left is the build's folder.
export function take_option(args, name, fallback) {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const [, v] = args.splice(i, 2);
  return v;
}

export function take_flag(args, name) {
  const i = args.indexOf(name);
  if (i >= 0) args.splice(i, 1);
  return i >= 0;
}
