// The figures' command lines: an option `--name value` is taken out of the arguments, so that
// what is left is the build's folder.
export function take_option(args, name, fallback) {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const [, v] = args.splice(i, 2);
  return v;
}
